// The station screen: line list, start panel and its states, F10, the status line, the
// journal grid with its formats and row colours, the monitor log and the kiosk hooks.

#include "stationfixture.h"

#include "station/errortexts.h"
#include "station/shiftcounters.h"
#include "platform/db/dialect.h"
#include "platform/db/session.h"
#include "station/journalmodel.h"
#include "station/tf_producaoautomatizada.h"
#include "station/workstationlog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace prodauto;
using namespace prodauto::station;

namespace {

const QColor green(0x00, 0x80, 0x00);
const QColor running(0xCC, 0x00, 0x00);
const QColor grey(0xA4, 0xA0, 0xA0);

QColor panelColour(const QWidget *panel)
{
    return panel->palette().color(QPalette::Window);
}

QColor statusColour(const TF_ProducaoAutomatizada *form)
{
    return form->edtprogresso->palette().color(QPalette::Text);
}

int lineIndex(const TF_ProducaoAutomatizada *form, const QString &name)
{
    return form->DBLookupComboBox1->findText(name);
}

QString today(const QString &time)
{
    return QDate::currentDate().toString(Qt::ISODate) + QLatin1Char(' ') + time;
}

void saveScreen(QWidget *form, const QString &name)
{
    form->showNormal();
    form->resize(1280, 720);
    QCoreApplication::processEvents();
    QDir().mkpath(QDir::temp().filePath(QStringLiteral("station-screens")));
    const QString path = QDir::temp().filePath(QStringLiteral("station-screens/%1-%2.png")).arg(name, test::engineName());
    QVERIFY(form->grab().save(path));
}

} // namespace

class TestStationScreen : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;
    std::optional<QTemporaryDir> m_logDir;
    QPointer<TF_ProducaoAutomatizada> m_form;
    std::shared_ptr<test::ScriptLog> m_script;

    void pickLine(const QString &name)
    {
        const int index = lineIndex(m_form, name);
        QVERIFY2(index >= 0, qPrintable(name));
        m_form->DBLookupComboBox1->setCurrentIndex(index);
    }

    // Stops a running station and waits until its thread has ended.
    void stopAndWait()
    {
        if (!ThreadLeitura)
            return;
        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        m_form->stopStation();
        QVERIFY(stopped.wait(10000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void init()
    {
        m_logDir.emplace();
        qputenv("PRODAUTO_LOG_DIR", m_logDir->path().toUtf8());
        // Rows a station keeps for a database that is away stay with this test.
        qputenv("PRODAUTO_STATE_DIR", m_logDir->filePath(QStringLiteral("state")).toUtf8());
        m_db.emplace();
        test::insertPlant(*m_db);
        m_script = std::make_shared<test::ScriptLog>();
        m_form = new TF_ProducaoAutomatizada;
        m_form->setPartsFactory([script = m_script] { return test::scriptedParts(script); });
        m_form->resize(1280, 720);
        m_form->show();
    }

    void cleanup()
    {
        if (m_form) {
            stopAndWait();
            delete m_form.data();
        }
        m_db.reset();
        m_logDir.reset();
    }

    void lineListAndStartPanel()
    {
        // The user's active automated lines by name, with the row for all lines.
        QStringList lines;
        for (int i = 0; i < m_form->DBLookupComboBox1->count(); ++i)
            lines << m_form->DBLookupComboBox1->itemText(i);
        QCOMPARE(lines, QStringList({"LINHA ASUAN", "LINHA DESOSSA", "LINHA TORFRESMA", "TODAS"}));
        QCOMPARE(m_form->DBLookupComboBox1->itemData(lineIndex(m_form, "TODAS")).toInt(), 0);
        QCOMPARE(m_form->objectName(), QStringLiteral("F_ProducaoAutomatizada"));
        QCOMPARE(m_form->edtestacao->text(), kavro::NomeTerminal());
        QVERIFY(!m_form->edtestacao->isEnabled());
        QCOMPARE(m_form->cxDateEdit1->date(), kavro::DataHoraServidor().date());
        QCOMPARE(m_form->edtprogresso->text(), QStringLiteral("Aguardando iniciar o processo..."));
        QCOMPARE(statusColour(m_form), QColor(Qt::black));
        // The first row of the list names the caption's vendor.
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Produção Automática - Asuan"));

        // No line picked yet: the start panel waits, and F10 does nothing.
        QVERIFY(!m_form->pnInicio->isEnabled());
        QCOMPARE(panelColour(m_form->pnInicio), grey);
        QTest::keyClick(m_form.data(), Qt::Key_F10);
        QCOMPARE(m_form->btnInicio->text(), QStringLiteral("Iniciar"));
        QVERIFY(!ThreadLeitura);

        // "TODAS" is a line like any other for the start panel.
        pickLine("TODAS");
        QVERIFY(m_form->pnInicio->isEnabled());
        QCOMPARE(panelColour(m_form->pnInicio), green);

        // A workstation without a name cannot start.
        m_form->edtestacao->clear();
        m_form->AtualizarBotaoInicio();
        QVERIFY(!m_form->pnInicio->isEnabled());
        QTest::keyClick(m_form->cxDateEdit1, Qt::Key_F10);
        QVERIFY(!ThreadLeitura);
        QCOMPARE(m_form->btnInicio->text(), QStringLiteral("Iniciar"));
    }

    void startStopAndClose()
    {
        pickLine("LINHA DESOSSA");
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Produção Automática - Asuan"));
        QVERIFY(m_form->windowFlags() & Qt::WindowCloseButtonHint);

        // F10 from a control of the screen starts the station.
        m_form->DBLookupComboBox1->setFocus();
        QTest::keyClick(m_form->DBLookupComboBox1, Qt::Key_F10);
        QVERIFY(ThreadLeitura);
        QVERIFY(m_form->isRunning());
        QCOMPARE(m_form->btnInicio->text(), QStringLiteral("Parar"));
        QCOMPARE(panelColour(m_form->pnInicio), running);
        QVERIFY(m_form->pnInicio->isEnabled());
        QVERIFY(!m_form->DBLookupComboBox1->isEnabled());
        QVERIFY(!m_form->cxDateEdit1->isEnabled());
        QVERIFY(!(m_form->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!m_form->TimerThread->isActive());  // only "Asuan" stations restart
        // The thread reports that it waits for the scale station's next package.
        QTRY_COMPARE(m_form->edtprogresso->text(), QStringLiteral("ERP Disponível - Aguardando..."));
        QCOMPARE(statusColour(m_form), QColor(Qt::black));
        // A change of line or date cannot happen, and AtualizarBotaoInicio keeps "Parar".
        m_form->AtualizarBotaoInicio();
        QCOMPARE(panelColour(m_form->pnInicio), running);
        saveScreen(m_form, QStringLiteral("running"));

        // No close while running.
        QVERIFY(!m_form->close());
        QVERIFY(m_form);
        QVERIFY(m_form->isVisible());

        // F10 again stops it; the thread ends and the screen is stopped.
        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        QTest::keyClick(m_form.data(), Qt::Key_F10);
        QCOMPARE(m_form->btnInicio->text(), QStringLiteral("Iniciar"));
        QVERIFY(stopped.wait(10000));
        QVERIFY(!ThreadLeitura);
        QCOMPARE(m_form->edtprogresso->text(), QStringLiteral("Parado"));
        QCOMPARE(statusColour(m_form), QColor(Qt::red));
        QCOMPARE(panelColour(m_form->pnInicio), green);
        QVERIFY(m_form->DBLookupComboBox1->isEnabled());
        QVERIFY(m_form->cxDateEdit1->isEnabled());
        QVERIFY(m_form->windowFlags() & Qt::WindowCloseButtonHint);
        saveScreen(m_form, QStringLiteral("stopped"));

        // Stopped, the screen closes and frees itself.
        QVERIFY(m_form->close());
        QTRY_VERIFY(!m_form);
    }

    void journalGrid()
    {
        const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 23:59:59");
        m_db->exec(QStringLiteral(
                       "INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                       "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro, id_tabela_pcp) VALUES "
                       "(1, 10, 5001, 900, '%1', 'Gerado Lote Entrada', 777),"
                       "(2, 10, 5001, NULL, '%2', '%3', NULL),"
                       "(3, 10, NULL, NULL, '%4', '%5', NULL),"
                       "(4, 20, NULL, NULL, '%6', '%7-connection lost', NULL),"
                       "(5, 10, NULL, NULL, '%8', '%5', NULL),"
                       "(6, NULL, NULL, NULL, '%9', '%7', NULL)")
                       .arg(today("08:00:00"), today("08:05:00"), ERROR_0005, today("08:10:00"), ERROR_0001,
                            today("08:15:00"), ERROR_9999, yesterday, today("08:20:00")));

        pickLine("LINHA DESOSSA");
        m_form->btnatualizarClick();
        JournalModel *model = m_form->journalModel();
        QCOMPARE(model->rowCount(), 3);  // newest first, line 10, today only
        QCOMPARE(model->rawValue(0, JournalModel::Mensagem).toString(), ERROR_0001);
        QCOMPARE(model->rawValue(1, JournalModel::Mensagem).toString(), ERROR_0005);
        QCOMPARE(model->rawValue(2, JournalModel::Mensagem).toString(), QStringLiteral("Gerado Lote Entrada"));

        // Captions, formats and colours.
        const QStringList captions{"Registro", "Serial", "Produto", "Descrição", "Peso Bruto", "Tara",
                                   "Peso Liquido", "Qtd", "OP", "Número", "Mensagem"};
        for (int c = 0; c < captions.size(); ++c)
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), captions.at(c));
        QCOMPARE(model->headerData(JournalModel::PesoBruto, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        const auto cell = [&](int row, int column) { return model->index(row, column).data().toString(); };
        // One day: the time tells its rows apart.
        QCOMPARE(cell(2, JournalModel::Registro), QStringLiteral("08:00:00"));
        QCOMPARE(cell(2, JournalModel::Serial), QStringLiteral("5001"));
        QCOMPARE(cell(2, JournalModel::Produto), QStringLiteral("1234"));
        QCOMPARE(cell(2, JournalModel::Descricao), QStringLiteral("PICANHA BOVINA RESFRIADA"));
        QCOMPARE(cell(2, JournalModel::PesoBruto), QStringLiteral("1.235,000"));
        QCOMPARE(cell(2, JournalModel::Tara), QStringLiteral("0,500"));
        QCOMPARE(cell(2, JournalModel::PesoLiquido), QStringLiteral("1.234,500"));
        QCOMPARE(cell(2, JournalModel::Qtd), QStringLiteral("2"));
        QCOMPARE(cell(2, JournalModel::OP), QStringLiteral("777"));
        QCOMPARE(cell(2, JournalModel::Numero), QStringLiteral("CX000123"));
        // A used box: the pre-label's own weight, nothing of an entry.
        QCOMPARE(cell(1, JournalModel::PesoLiquido), QStringLiteral("12,345"));
        QCOMPARE(cell(1, JournalModel::PesoBruto), QString());

        const auto background = [&](int row) { return model->index(row, JournalModel::Tara).data(Qt::BackgroundRole); };
        QCOMPARE(background(0).value<QColor>(), QColor(0xFF, 0x75, 0x75));  // 0001
        QCOMPARE(background(1).value<QColor>(), QColor(0xFF, 0xFF, 0x80));  // 0005
        QVERIFY(!background(2).isValid());                                   // accepted package
        QCOMPARE(panelColour(m_form->pnERROR_9999), QColor(0xFF, 0x75, 0x75));
        QCOMPARE(panelColour(m_form->pnERROR_0005), QColor(0xFF, 0xFF, 0x80));

        // Every line: today's rows of all lines, rows without a line included.
        pickLine("TODAS");
        m_form->btnatualizarClick();
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->rawValue(1, JournalModel::Mensagem).toString(), QString(ERROR_9999 + "-connection lost"));
        QCOMPARE(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0x75, 0x75));

        // Yesterday's journal of line 10.
        pickLine("LINHA DESOSSA");
        m_form->cxDateEdit1->setDate(QDate::currentDate().addDays(-1));
        m_form->btnatualizarClick();
        QCOMPARE(model->rowCount(), 1);

        m_form->cxDateEdit1->setDate(QDate::currentDate());
        pickLine("TODAS");
        m_form->btnatualizarClick();
        m_form->cbMonitorar->setChecked(true);
        m_form->Monitoragem(QStringLiteral("Valor Retorno GetValue(PLC) valido: 000001234000000500110201%12345g"));
        m_form->Monitoragem(QStringLiteral("Finalizando Processo"));
        saveScreen(m_form, QStringLiteral("journal"));
    }

    // A long day: the grid holds the newest rows, a refresh reads what was written lately
    // (a row committed after a newer one included), requests coalesce, and the counters
    // stay equal to a count of the whole day.
    void journalWindowOfALongDay()
    {
        const int prefilled = 1200;
        const qint64 late = prefilled - 50;  // committed after newer rows
        QString sql = QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, "
                                     "id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro) VALUES ");
        // Ten rows a second up to half a minute ago, by the database's clock.
        if (QTime::currentTime() < QTime(0, 5))
            QSKIP("the day is too young for its rows");
        const QDateTime base = kavro::DataHoraServidor().addSecs(-150);
        const auto row = [&](qint64 id) {
            const QString time = db::dateTimeToDatabase(base.addSecs(id / 10));
            return id % 3 == 0 ? QStringLiteral("(%1, 10, NULL, NULL, '%2', '%3')").arg(id).arg(time, ERROR_0001)
                               : QStringLiteral("(%1, 10, 5001, 900, '%2', 'Gerado Lote Entrada')").arg(id).arg(time);
        };
        QStringList values;
        for (qint64 id = 1; id <= prefilled; ++id) {
            if (id != late)
                values << row(id);
        }
        m_db->exec(sql + values.join(QLatin1Char(',')));

        pickLine("LINHA DESOSSA");
        m_form->btnatualizarClick();
        JournalModel *model = m_form->journalModel();
        QCOMPARE(model->rowCount(), JournalModel::WindowRows);
        QCOMPARE(model->id(0), qint64(prefilled));
        QCOMPARE(model->id(model->rowCount() - 1), qint64(prefilled - JournalModel::WindowRows));  // one id is missing
        const auto wholeDay = [] { return ShiftCount::read(10, QDate::currentDate()); };
        const auto sameCount = [](const ShiftCount &a, const ShiftCount &b) {
            return a.boxes == b.boxes && a.kilograms == b.kilograms && a.rejects == b.rejects
                && a.firstBox == b.firstBox && a.lastBox == b.lastBox;
        };
        // The day's settled rows are counted off the screen's thread: shown once counted.
        QTRY_VERIFY(sameCount(m_form->lblContadores->count(), wholeDay()));
        QCOMPARE(m_form->lblContadores->count().boxes, 799);

        // Three new rows and the late one; ten requests make one refresh.
        QStringList added{row(prefilled + 1), row(prefilled + 2), row(prefilled + 3), row(late)};
        m_db->exec(sql + added.join(QLatin1Char(',')));
        const qint64 before = db::DatabaseSession::instance().statementsSent();
        for (int i = 0; i < 10; ++i)
            m_form->requestJournalRefresh();
        QTRY_COMPARE(model->id(0), qint64(prefilled + 3));
        QTest::qWait(2 * TF_ProducaoAutomatizada::RefreshGapMs);
        const qint64 refreshStatements = db::DatabaseSession::instance().statementsSent() - before;
        // One refresh (its few statements), not ten.
        QVERIFY2(refreshStatements < 20, qPrintable(QString::number(refreshStatements)));
        QCOMPARE(model->rowCount(), JournalModel::WindowRows);
        bool lateShown = false;
        for (int r = 0; r < model->rowCount(); ++r) {
            lateShown = lateShown || model->id(r) == late;
            if (r > 0)
                QVERIFY(model->id(r) < model->id(r - 1));
        }
        QVERIFY(lateShown);
        QVERIFY(sameCount(m_form->lblContadores->count(), wholeDay()));
        QCOMPARE(m_form->lblContadores->count().boxes, 802);

        // Scrolled to the end: the next older rows, none twice.
        QVERIFY(model->canFetchMore({}));
        model->fetchMore({});
        QCOMPARE(model->rowCount(), 2 * JournalModel::WindowRows);
        for (int r = 1; r < model->rowCount(); ++r)
            QVERIFY(model->id(r) < model->id(r - 1));
        QCOMPARE(model->id(model->rowCount() - 1), qint64(prefilled + 4 - 2 * JournalModel::WindowRows));
        // A refresh keeps what the operator scrolled to.
        m_db->exec(sql + row(prefilled + 4));
        m_form->requestJournalRefresh();
        QTRY_COMPARE(model->id(0), qint64(prefilled + 4));
        QCOMPARE(model->rowCount(), 2 * JournalModel::WindowRows);
    }

    void monitorLog()
    {
        QVERIFY(!m_form->pnlLog->isVisible());
        m_form->Monitoragem(QStringLiteral("antes de monitorar"));
        m_form->cbMonitorar->setChecked(true);
        QVERIFY(m_form->pnlLog->isVisible());
        QVERIFY(m_form->mmMonitorar->isVisible());
        QCOMPARE(m_form->mmMonitorar->toPlainText(), QString());

        m_form->Monitoragem(QStringLiteral("Finalizando Processo"));
        const QStringList lines = m_form->mmMonitorar->toPlainText().split('\n');
        QCOMPARE(lines.size(), 1);
        static const QRegularExpression format(
            QStringLiteral(R"(^(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d\d\d): Finalizando Processo$)"));
        const QRegularExpressionMatch match = format.match(lines.first());
        QVERIFY2(match.hasMatch(), qPrintable(lines.first()));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("dd/MM/yyyy HH:mm:ss:zzz"));
        QVERIFY(stamp.isValid());
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 60);

        m_form->cbMonitorar->setChecked(false);
        QVERIFY(!m_form->pnlLog->isVisible());
        m_form->Monitoragem(QStringLiteral("depois de monitorar"));

        // The workstation log keeps every line, ticked or not, in the day's file.
        QFile file(m_form->workstationLog()->fileFor(QDate::currentDate()));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QVERIFY(file.fileName().startsWith(m_logDir->path()));
        const QStringList logged = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(logged.size(), 3);
        QVERIFY(logged.at(0).endsWith(QStringLiteral(": antes de monitorar")));
        QCOMPARE(logged.at(1), lines.first());
        QVERIFY(logged.at(2).endsWith(QStringLiteral(": depois de monitorar")));
    }

    void kioskHooks()
    {
        // Stopping a stopped station answers at once.
        {
            QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
            m_form->stopStation();
            QVERIFY(stopped.wait(5000));
        }

        // A line that is not the user's is refused, with the reason in the log.
        QVERIFY(!m_form->startKiosk(50, QDate::currentDate()));
        QVERIFY(!ThreadLeitura);
        QFile file(m_form->workstationLog()->fileFor(QDate::currentDate()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("linha de produção 50 não está na lista")));

        // The host starts line 10 on a given date; the package in hand when it stops is
        // finished before the station reports stopped.
        auto inPackage = std::make_shared<QSemaphore>();
        auto release = std::make_shared<QSemaphore>();
        const auto unblock = qScopeGuard([release] { release->release(); });  // also when a check fails
        m_script->add({QStringLiteral("000001234000000500110201%12345g"), {},
                       [inPackage, release](TThreadLeitura &t) {
                           inPackage->release();
                           release->acquire();
                           t.vERRO = ERROR_0008;
                       },
                       {}});
        const QDate day = QDate::currentDate();
        QVERIFY(m_form->startKiosk(10, day));
        QVERIFY(m_form->isRunning());
        QCOMPARE(m_form->DBLookupComboBox1->currentText(), QStringLiteral("LINHA DESOSSA"));
        QCOMPARE(m_form->cxDateEdit1->date(), day);
        QVERIFY(inPackage->tryAcquire(1, 10000));

        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        m_form->stopStation();
        QCOMPARE(m_form->btnInicio->text(), QStringLiteral("Iniciar"));
        // The package is still in hand: the thread runs and nothing has stopped.
        QCoreApplication::processEvents();
        QCOMPARE(stopped.count(), 0);
        QVERIFY(ThreadLeitura && ThreadLeitura->isRunning());
        release->release();
        QVERIFY(stopped.wait(10000));
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(test::countRows(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica "
                                                "WHERE mensagem_erro = '%1'").arg(ERROR_0008)),
                 1);
        QCOMPARE(m_form->edtprogresso->text(), QStringLiteral("Parado"));
    }

    void asuanStationRestartsItsThread()
    {
        pickLine("LINHA ASUAN");
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Produção Automática - Asuan"));
        m_form->btnInicioClick();
        QVERIFY(m_form->TimerThread->isActive());
        QCOMPARE(m_form->TimerThread->interval(), 25 * 60 * 1000);
        QPointer<TThreadLeitura> first = ThreadLeitura;
        QVERIFY(first);

        // The restart: stop, then a new thread at once; the old one's end leaves the new
        // one running and the station not stopped.
        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        QSignalSpy destroyed(first.data(), &QObject::destroyed);
        m_form->TimerThreadTimer();
        QVERIFY(ThreadLeitura);
        QVERIFY(ThreadLeitura != first);
        QVERIFY(m_form->isRunning());
        QVERIFY(m_form->TimerThread->isActive());
        QVERIFY(destroyed.wait(10000));
        QVERIFY(ThreadLeitura);
        QVERIFY(ThreadLeitura->isRunning());
        QCOMPARE(stopped.count(), 0);
        // The handshake tag was written: "1" while waiting, "0" at the stop.
        {
            QMutexLocker lock(&m_script->mutex);
            QVERIFY(m_script->opcWrites.contains(std::pair(98, QStringLiteral("1"))));
            QVERIFY(m_script->opcWrites.contains(std::pair(98, QStringLiteral("0"))));
        }

        stopAndWait();
        QVERIFY(!m_form->TimerThread->isActive());
        QCOMPARE(m_form->edtprogresso->text(), QStringLiteral("Parado"));
    }
};

QTEST_MAIN(TestStationScreen)
#include "tst_station_screen.moc"
