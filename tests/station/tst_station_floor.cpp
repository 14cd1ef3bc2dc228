// The station screen as the line's operator sees it, at the screen sizes and in the
// languages plants run: the grid fits without a horizontal scroll at the configured text
// size, the last package stands beside the status line, and no Portuguese text is left on
// screen where a translation exists. Each screen is saved under the test's folder.

#include "stationfixture.h"

#include "common/kavroutils.h"
#include "common/languagedispatcher.h"
#include "common/tf_erro.h"
#include "common/operatormessages.h"
#include "common/tf_mensagempadrao.h"
#include "labels/arquivoetiquetas.h"
#include "labels/geraetiquetatesteira.h"
#include "labels/preview/labelpreview.h"
#include "labels/labelmessages.h"
#include "station/equipmentstatus.h"
#include "station/errortexts.h"
#include "station/floortext.h"
#include "station/journalmodel.h"
#include "station/lastpackagepanel.h"
#include "station/operatorbanner.h"
#include "station/reprintdialog.h"
#include "station/shiftcounters.h"
#include "station/tf_producaoautomatizada.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <QScopeGuard>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using namespace prodauto;
using namespace prodauto::station;

namespace {

QString today(const QString &time)
{
    return QDate::currentDate().toString(Qt::ISODate) + QLatin1Char(' ') + time;
}

// The Portuguese source texts a translation file translates into something else.
QSet<QString> translatedSources(const QString &tsFile)
{
    QSet<QString> sources;
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly))
        return sources;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            const QString translation = xml.readElementText();
            if (!unfinished && !translation.isEmpty() && translation != source && !source.contains(QLatin1Char('%')))
                sources.insert(source);
        }
    }
    return sources;
}

// Every text the operator can read on a window: captions, titles, contents, tooltips and
// the grid's column captions.
QStringList visibleTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(window))
            continue;
        texts << widget->toolTip();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text().remove(QLatin1Char('&'));
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            texts << edit->text();
        else if (auto *view = qobject_cast<QTableView *>(widget)) {
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                texts << view->model()->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < view->model()->rowCount(); ++r)
                    texts << view->model()->index(r, c).data().toString();
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

} // namespace

class TestStationFloor : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;
    std::optional<QTemporaryDir> m_dir;
    std::optional<QTemporaryDir> m_state;
    QPointer<TF_ProducaoAutomatizada> m_form;
    std::shared_ptr<test::ScriptLog> m_script;
    TsiLangDispatcher m_language;

    QString screensFolder() const
    {
        // The test's own temporary folder (its TMPDIR, given by the test fixtures).
        const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("screens"));
        QDir().mkpath(folder);
        return folder;
    }

    void saveScreen(QWidget *window, const QString &name)
    {
        const QString path = QStringLiteral("%1/%2-%3.png").arg(screensFolder(), name, test::engineName());
        QVERIFY2(window->grab().save(path), qPrintable(path));
    }

    // No text on the window is a Portuguese source the active language translates.
    void checkTranslated(QWidget *window, int language)
    {
        if (language == 1)
            return;
        const QString ts = QStringLiteral(PRODAUTO_SOURCE_DIR "/i18n/%1.ts")
                               .arg(language == 2 ? QStringLiteral("prodauto_es") : QStringLiteral("prodauto_en"));
        const QSet<QString> portuguese = translatedSources(ts);
        QVERIFY2(!portuguese.isEmpty(), qPrintable(ts));
        QStringList left;
        for (const QString &text : visibleTexts(window)) {
            if (portuguese.contains(text))
                left << text;
        }
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left in Portuguese: ") + left.join(QStringLiteral(" | "))));
    }

    void openForm(int language, QSize size)
    {
        m_language.setActiveLanguage(language);
        m_form = new TF_ProducaoAutomatizada;
        m_form->setPartsFactory([script = m_script] { return test::scriptedParts(script); });
        QScreen *screen = nullptr;
        for (QScreen *candidate : QGuiApplication::screens()) {
            if (candidate->size() == size)
                screen = candidate;
        }
        QVERIFY2(screen, "no screen of that size");
        m_form->setScreen(screen);
        m_form->setGeometry(screen->geometry());
        m_form->show();
        QCoreApplication::processEvents();
        const int index = m_form->DBLookupComboBox1->findData(10);
        QVERIFY(index >= 0);
        m_form->DBLookupComboBox1->setCurrentIndex(index);
        m_form->btnatualizarClick();
        QCoreApplication::processEvents();
        waitForCounters();
    }

    // The day's rows are counted off the screen's thread: the counters show them a moment later.
    void waitForCounters() { QTRY_VERIFY(m_form->shiftCountersCounted()); }

    // The three languages at the plants' two screen sizes.
    static void languagesAndScreens()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        const std::pair<QString, int> languages[] = {{"pt", 1}, {"es", 2}, {"en", 3}};
        for (const auto &[name, language] : languages) {
            QTest::addRow("%s-1024x768", qPrintable(name)) << language << QSize(1024, 768);
            QTest::addRow("%s-1920x1080", qPrintable(name)) << language << QSize(1920, 1080);
        }
    }

    // What an operator reads from the line is at least the issue's capital heights (48 px
    // status and result, 24 px equipment, counters and hints, 16 px grid at 1024x768, more on
    // a 1080-line screen), measured with the fonts' own metrics; nothing of it is cut, and the
    // whole screen fits the screen with room for grid rows.
    void checkReadable(QSize size, const QString &state)
    {
        const bool small = size.height() <= 768;
        const int status = small ? 48 : 49;
        const int equipment = small ? 24 : 25;
        const int grid = small ? 16 : 17;
        const auto cap = [](const QWidget *widget) { return QFontMetrics(widget->font()).capHeight(); };
        const auto atLeast = [&](const QWidget *widget, int pixels, const char *what) {
            QVERIFY2(cap(widget) >= pixels, qPrintable(QStringLiteral("%1 %2: capitals %3 px < %4 px").arg(state, QLatin1String(what)).arg(cap(widget)).arg(pixels)));
        };
        QCoreApplication::processEvents();
        atLeast(m_form->lblStatus, status, "status line");
        QVERIFY2(m_form->lblStatus->isWhole(), qPrintable(state + QStringLiteral(": status cut: ") + m_form->lblStatus->text()));
        QVERIFY(m_form->lblStatus->height() >= m_form->lblStatus->shownLines() * QFontMetrics(m_form->lblStatus->font()).lineSpacing());
        LastPackagePanel *band = m_form->pnUltimaCaixa;
        atLeast(band->lblResultado, status, "result");
        atLeast(band->lblPeso, status, "weight");
        atLeast(band->lblCaixa, equipment, "box");
        atLeast(band->lblOrientacao, equipment, "what to do");
        QVERIFY(band->lblResultado->height() >= band->lblResultado->shownLines() * QFontMetrics(band->lblResultado->font()).lineSpacing());
        QVERIFY2(band->lblOrientacao->isWhole(), qPrintable(state + QStringLiteral(": ") + band->lblOrientacao->text()));
        QVERIFY2(band->lblCaixa->isWhole() || band->lblLimites->isVisible(), qPrintable(state + QStringLiteral(": ") + band->lblCaixa->text()));
        QVERIFY(band->geometry().width() >= m_form->width() * 9 / 10);
        if (band->lblPeso->isVisible())
            QVERIFY2(band->lblPeso->width() >= QFontMetrics(band->lblPeso->font()).horizontalAdvance(band->lblPeso->text()), qPrintable(state));
        if (band->lblLimites->isVisible())
            QVERIFY2(band->lblLimites->width() >= QFontMetrics(band->lblLimites->font()).horizontalAdvance(band->lblLimites->text()), qPrintable(state));
        atLeast(m_form->lblContadores, equipment, "counters");
        if (m_form->lblComoIniciar->isVisible())
            atLeast(m_form->lblComoIniciar, equipment, "how to start");
        for (const QLabel *cell : m_form->pnEquipamentos->findChildren<QLabel *>()) {
            if (!cell->isVisible())
                continue;
            atLeast(cell, equipment, "equipment");
            const QFontMetrics metrics(cell->font());
            for (const QString &line : cell->text().split(QLatin1Char('\n')))
                QVERIFY2(metrics.horizontalAdvance(line) <= cell->contentsRect().width(), qPrintable(state + QStringLiteral(": ") + line));
        }
        atLeast(m_form->cxGrid1, grid, "grid");
        // Once running the header's fields give their room to the result.
        if (m_form->isRunning())
            QVERIFY(cap(m_form->DBLookupComboBox1) < equipment);
        QVERIFY2(m_form->width() <= size.width(), qPrintable(QStringLiteral("%1: %2 px wide").arg(state).arg(m_form->width())));
        QVERIFY2(m_form->height() <= size.height(), qPrintable(QStringLiteral("%1: %2 px tall").arg(state).arg(m_form->height())));
        const QTableView *view = m_form->cxGrid1;
        // Under the result on a small screen: one row at least.
        QVERIFY2(view->viewport()->height() >= (small ? 1 : 3) * view->verticalHeader()->defaultSectionSize(),
                 qPrintable(QStringLiteral("%1: grid %2 px").arg(state).arg(view->viewport()->height())));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_dir.emplace();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
        QCoreApplication::setOrganizationName(QStringLiteral("prodauto-test"));
        qputenv("PRODAUTO_LOG_DIR", m_dir->path().toUtf8());
    }

    void init()
    {
        // Rows a station keeps for a database that is away stay with this test.
        m_state.emplace();
        qputenv("PRODAUTO_STATE_DIR", m_state->path().toUtf8());
        m_db.emplace();
        test::insertPlant(*m_db);
        m_script = std::make_shared<test::ScriptLog>();
    }

    void cleanup()
    {
        if (m_form) {
            if (ThreadLeitura) {
                QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
                m_form->stopStation();
                QVERIFY(stopped.wait(10000));
            }
            delete m_form.data();
        }
        m_language.setActiveLanguage(1);
        QSettings().remove(QStringLiteral("station/fontPointSize"));
        m_db.reset();
    }

    void screenFits_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pointSize");
        const std::pair<QString, int> languages[] = {{"pt", 1}, {"es", 2}, {"en", 3}};
        for (const auto &[name, language] : languages) {
            QTest::addRow("%s-1024x768", qPrintable(name)) << language << QSize(1024, 768) << 14;
            // No setting: the default reads from two metres.
            QTest::addRow("%s-1920x1080", qPrintable(name)) << language << QSize(1920, 1080) << 0;
        }
    }

    void screenFits()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        QFETCH(int, pointSize);
        if (pointSize > 0)
            QSettings().setValue(QStringLiteral("station/fontPointSize"), pointSize);
        else
            pointSize = 18;
        const QString longText = ERROR_0017;
        m_db->exec(QStringLiteral(
                       "INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                       "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro, string_plc) VALUES "
                       "(1, 10, 5001, 900, '%1', 'Gerado Lote Entrada', '000001234000000500110201'),"
                       "(2, 10, NULL, NULL, '%2', '%3', '  NOREAD 0012,340kg '),"
                       "(3, 10, 7777, NULL, '%4', '%5', '7777'),"
                       "(4, 10, 5002, NULL, '%6', '%7', '5002')")
                       .arg(today("08:00:00"), today("08:01:00"), ERROR_0001, today("08:02:00"), longText,
                            today("08:03:00"), ERROR_0005));
        openForm(language, size);
        QVERIFY(m_form->fontPointSize() >= pointSize);

        // Newest first; a reject of a pre-label the database does not know shows too.
        JournalModel *model = m_form->journalModel();
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->rawValue(1, JournalModel::Serial).toString(), QStringLiteral("7777"));
        // A reject without pre-label shows what the line sent.
        QCOMPARE(model->index(2, JournalModel::Serial).data().toString(), QStringLiteral("NOREAD 0012,340kg"));
        // The whole message in the tooltip, and what to do about it.
        QCOMPARE(model->index(1, JournalModel::Mensagem).data(Qt::ToolTipRole).toString(),
                 translatedJournalMessage(longText) + QLatin1Char('\n') + rejectAction(17));
        // The journal keeps the text as written; the screen shows it in the station's language.
        QCOMPARE(model->rawValue(1, JournalModel::Mensagem).toString(), longText);
        QCOMPARE(translatedJournalMessage(longText) == longText, language == 1);

        // The grid: text at least the configured size, rows tall enough for it, the
        // essential columns and the whole message column inside the viewport.
        QTableView *grid = m_form->cxGrid1;
        QVERIFY(grid->font().pointSize() >= pointSize);
        QVERIFY(grid->rowHeight(0) >= QFontMetrics(grid->font()).height());
        for (const int column : {JournalModel::Registro, JournalModel::Serial, JournalModel::Produto,
                                 JournalModel::PesoLiquido, JournalModel::Mensagem})
            QVERIFY2(!grid->isColumnHidden(column), qPrintable(QString::number(column)));
        const int viewport = grid->viewport()->width();
        const int messageLeft = grid->columnViewportPosition(JournalModel::Mensagem);
        QVERIFY(messageLeft >= 0);
        QVERIFY2(messageLeft + grid->columnWidth(JournalModel::Mensagem) <= viewport, qPrintable(QStringLiteral("%1 + %2 > %3").arg(messageLeft).arg(grid->columnWidth(JournalModel::Mensagem)).arg(viewport)));
        QVERIFY(grid->columnWidth(JournalModel::Mensagem) >= viewport * 3 / 10);
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        // Each shown column is wide enough for its time, serial, product and weight.
        const QFontMetrics metrics(grid->font());
        for (const int column : {JournalModel::Registro, JournalModel::Serial, JournalModel::Produto, JournalModel::PesoLiquido})
            QVERIFY(grid->columnWidth(column) >= metrics.horizontalAdvance(model->index(0, column).data().toString()));
        // At full HD the description and the box number show as well.
        if (size.width() >= 1920) {
            QVERIFY(!grid->isColumnHidden(JournalModel::Descricao));
            QVERIFY(!grid->isColumnHidden(JournalModel::Numero));
        }

        // The last package: the used box, on its row's colour.
        LastPackagePanel *last = m_form->pnUltimaCaixa;
        QVERIFY(last->isVisible());
        QVERIFY(last->boxText().contains(QStringLiteral("5002")));
        QCOMPARE(last->verdict(), LastPackagePanel::Verdict::Rejected);
        QVERIFY2(last->verdictText().endsWith(QStringLiteral(" – ") + journalReasonInWords(ERROR_0005)), qPrintable(last->verdictText()));
        QVERIFY(!last->verdictText().contains(QStringLiteral("ERROR_")));
        QCOMPARE(last->actionText(), rejectAction(5));
        QCOMPARE(last->colour(), LastPackagePanel::rejectedColour());
        QVERIFY(last->geometry().right() <= m_form->width());

        // The shift's counters at the grid's size, whole.
        QVERIFY(QFontMetrics(m_form->lblContadores->font()).capHeight() >= 24);
        QVERIFY(m_form->lblContadores->geometry().right() <= m_form->width());

        // The equipment of a scale line, one working, one silent, one failed: every cell's
        // name, state and time whole, in at least the screen's caption size.
        EquipmentStatusStrip *strip = m_form->pnEquipamentos;
        QVERIFY(strip->isShown(Equipment::Scale) && strip->isShown(Equipment::Reader));
        QVERIFY(strip->isShown(Equipment::Printer) && strip->isShown(Equipment::Database));
        QVERIFY(!strip->isShown(Equipment::Conveyor));
        const QDateTime now = QDateTime::currentDateTime();
        m_form->showEquipment({Equipment::Scale, EquipmentHealth::Working, QString(), now});
        m_form->showEquipment({Equipment::Reader, EquipmentHealth::Silent, QString(), now});
        m_form->showEquipment({Equipment::Printer, EquipmentHealth::Failed,
                               QStringLiteral("Problemas ao abrir a porta LPT1 da impressora !"), now});
        QCoreApplication::processEvents();
        int cells = 0;
        for (const QLabel *cell : strip->findChildren<QLabel *>()) {
            if (!cell->isVisible())
                continue;
            ++cells;
            QVERIFY(QFontMetrics(cell->font()).capHeight() >= 24);
            const QFontMetrics metrics(cell->font());
            const QStringList lines = cell->text().split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 3);
            for (const QString &line : lines)
                QVERIFY2(metrics.horizontalAdvance(line) <= cell->contentsRect().width(), qPrintable(line));
            QVERIFY(cell->contentsRect().height() >= 3 * metrics.height());
            QVERIFY(cell->geometry().translated(strip->mapTo(m_form, QPoint())).right() <= m_form->width());
        }
        QCOMPARE(cells, 4);

        checkTranslated(m_form, language);
        saveScreen(m_form, QStringLiteral("station-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // Every state of the floor screen, in each language at both screen sizes, read from the
    // line: stopped with what to do, an accepted box, a box refused for its weight, a lot
    // sample, a printer that failed and one that says it is ready again, and a station stopped
    // by an error saying why and how to start it again.
    void floorReadsFromTheLine_data() { languagesAndScreens(); }

    void floorReadsFromTheLine()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        openForm(language, size);
        const auto state = [&](const QString &name) {
            QCoreApplication::processEvents();
            saveScreen(m_form, QStringLiteral("floor-%1-%2").arg(name, tag));
            checkReadable(size, name);
            checkTranslated(m_form, language);
            return !QTest::currentTestFailed();
        };
        const auto row = [&](const QString &message, const QString &reading, const QString &entry) {
            m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                                      "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro, string_plc) VALUES "
                                      "(nextval('kavro_pcp.sq_producao_automatica'), 10, NULL, %1, '%2', '%3', '%4')")
                           .arg(entry, kavro::DataHoraServidor().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), message, reading));
            m_form->btnatualizarClick();
            waitForCounters();
        };

        // Stopped: how to start it, and nothing of the day yet.
        QVERIFY(m_form->lblComoIniciar->isVisible());
        QCOMPARE(m_form->lblComoIniciar->text(), QCoreApplication::translate("prodauto::station::TF_ProducaoAutomatizada",
                                                                            "Escolha a linha e pressione F10 / Iniciar"));
        QVERIFY(state(QStringLiteral("stopped")));

        m_form->btnInicioClick();
        QVERIFY(m_form->isRunning());
        QVERIFY(!m_form->lblComoIniciar->isVisible());
        row(QStringLiteral("Gerado Lote Entrada"), QStringLiteral("000001234000000500110201"), QStringLiteral("900"));
        QCOMPARE(m_form->pnUltimaCaixa->verdict(), LastPackagePanel::Verdict::Accepted);
        QVERIFY(state(QStringLiteral("accepted")));

        m_form->noteWeighing({QStringLiteral("7001006"), 9.876, 10, 12.5});
        row(ERROR_0008, QStringLiteral("7001006"), QStringLiteral("NULL"));
        QVERIFY(!m_form->pnUltimaCaixa->limitsText().isEmpty());
        QVERIFY(state(QStringLiteral("rejected")));

        // What to do about any refused box shows whole on its line, in every language.
        for (int code = 1; code <= 9999; code = code == 28 ? 9992 : code + 1) {
            const QString action = rejectAction(code);
            const FloorLabel *line = m_form->pnUltimaCaixa->lblOrientacao;
            QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(action) <= line->contentsRect().width() - 4,
                     qPrintable(QStringLiteral("%1: %2").arg(code).arg(action)));
        }

        row(ERROR_0020, QStringLiteral("7001007"), QStringLiteral("NULL"));
        QCOMPARE(m_form->pnUltimaCaixa->verdict(), LastPackagePanel::Verdict::Sample);
        QVERIFY(state(QStringLiteral("sample")));

        // The printer fails with its own words on its cell, then says it is ready again.
        const QDateTime now = QDateTime::currentDateTime();
        m_form->showEquipment({Equipment::Printer, EquipmentHealth::Failed,
                               labels::translatedLabelMessage(QStringLiteral("A impressora informa: sem papel !")), now});
        QVERIFY2(m_form->pnEquipamentos->text(Equipment::Printer).contains(labels::translatedPrinterProblem(QStringLiteral("sem papel"))),
                 qPrintable(m_form->pnEquipamentos->text(Equipment::Printer)));
        QVERIFY(state(QStringLiteral("printer-failed")));
        m_form->showEquipment({Equipment::Printer, EquipmentHealth::Checking, QString(), now});
        QCOMPARE(m_form->pnEquipamentos->health(Equipment::Printer), EquipmentHealth::Checking);
        QVERIFY(state(QStringLiteral("printer-checking")));

        // The reading thread ends on an error: the status line says why and how to go on.
        m_script->add(test::ScriptedPackage{QStringLiteral("7001008"), {},
                                            [](TThreadLeitura &) { throw std::runtime_error("disco cheio"); }, {}});
        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        QVERIFY(stopped.wait(10000));
        QVERIFY(!m_form->isRunning());
        // The status line says how to start again: no second hint.
        QVERIFY(!m_form->lblComoIniciar->isVisible());
        QVERIFY2(m_form->lblStatus->fullText().contains(QStringLiteral("disco cheio")), qPrintable(m_form->lblStatus->fullText()));
        QVERIFY(m_form->lblStatus->fullText().contains(QStringLiteral("F10")));
        QCOMPARE(m_form->lblStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(state(QStringLiteral("stopped-by-error")));
    }

    void runningAndStoppedInEachLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("stopped");
        QTest::newRow("pt") << 1 << QStringLiteral("ERP Disponível - Aguardando...") << QStringLiteral("Parado");
        QTest::newRow("es") << 2 << QStringLiteral("ERP Disponible - Esperando...") << QStringLiteral("Detenido");
        QTest::newRow("en") << 3 << QStringLiteral("ERP Available - Waiting...") << QStringLiteral("Stopped");
    }

    void runningAndStoppedInEachLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, waiting);
        QFETCH(QString, stopped);
        openForm(language, QSize(1024, 768));
        checkTranslated(m_form, language);

        // Running: the thread's status in the station's language, start panel "stop".
        m_form->btnInicioClick();
        QVERIFY(m_form->isRunning());
        QTRY_COMPARE(m_form->edtprogresso->text(), waiting);
        // The whole status text shows, in black.
        QCOMPARE(m_form->lblStatus->fullText(), waiting);
        QVERIFY(m_form->lblStatus->isWhole());
        QVERIFY(m_form->lblStatus->height() >= m_form->lblStatus->shownLines() * QFontMetrics(m_form->lblStatus->font()).lineSpacing());
        QCOMPARE(m_form->lblStatus->palette().color(QPalette::WindowText), QColor(Qt::black));
        m_form->AtualizarBotaoInicio();
        QVERIFY(m_form->isRunning());
        checkTranslated(m_form, language);
        saveScreen(m_form, QStringLiteral("running-%1").arg(QString::fromLatin1(QTest::currentDataTag())));

        // Stopped: the state's text in red, and the station starts again from the same button.
        QSignalSpy stoppedSpy(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        m_form->btnInicioClick();
        QVERIFY(!m_form->isRunning());
        QVERIFY(stoppedSpy.wait(10000));
        QCOMPARE(m_form->edtprogresso->text(), stopped);
        QCOMPARE(m_form->lblStatus->fullText(), stopped);
        QCOMPARE(m_form->lblStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
        checkTranslated(m_form, language);
        m_form->btnInicioClick();
        QVERIFY(m_form->isRunning());
    }

    // The reprint dialog shows the box's kept label as it will print, beside the box and
    // before the confirm button, on either screen; a box whose label is not kept says so.
    void reprintDialogShowsTheKeptLabel_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("pt-1024x768") << 1 << QSize(1024, 768);
        QTest::newRow("pt-1920x1080") << 1 << QSize(1920, 1080);
        QTest::newRow("en-1024x768") << 3 << QSize(1024, 768);
    }
    void reprintDialogShowsTheKeptLabel()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        m_language.setActiveLanguage(language);
        QScreen *screen = nullptr;
        for (QScreen *candidate : QGuiApplication::screens()) {
            if (candidate->size() == size)
                screen = candidate;
        }
        QVERIFY2(screen, "no screen of that size");
        QTemporaryDir folder;
        const labels::LabelArchive archive(folder.filePath(QStringLiteral("etiquetas")), 30);
        const QString box = QStringLiteral("00900001001");
        archive.record({box, 101, QStringLiteral("LPT1"), QDateTime::currentDateTime(),
                        QStringLiteral("^XA^CI28^PW800^LL1200^FO40,40^A0N,60,60^FDCONTRAFILÉ^FS"
                                       "^FO60,720^BY3^BCN,160,Y,N,N,A^FD00001010100900001001020350^FS^XZ").toUtf8()});

        QWidget station;
        station.setScreen(screen);
        station.setGeometry(screen->geometry());
        ReprintDialog form(box, 18, {}, &station);
        int asked = 0;
        form.setLabelSource([&](const QString &numeroCaixa) {
            ++asked;
            return labels::drawKeptLabels(archive.lastPrint(numeroCaixa), 203);
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.lblEtiqueta->isVisible());
        QVERIFY(!form.lblEtiqueta->pixmap().isNull());
        // The whole label, upright and large enough to read from the line.
        QVERIFY(form.lblEtiqueta->pixmap().height() >= 300);
        QCOMPARE(form.lblEtiqueta->pixmap().width() * 3 / 2, form.lblEtiqueta->pixmap().height());
        // Dark where the label has ink: its title and its barcode.
        const QImage shown = form.lblEtiqueta->pixmap().toImage();
        QVERIFY(qGray(shown.pixel(shown.width() / 2, shown.height() * 720 / 1200 + 20)) < 200 ||
                qGray(shown.pixel(shown.width() / 2 + 1, shown.height() * 720 / 1200 + 20)) < 200);
        QVERIFY(form.frameGeometry().height() <= size.height() && form.frameGeometry().width() <= size.width());
        QVERIFY(form.btnReimprimir->isVisible());
        checkTranslated(&form, language);
        saveScreen(&form, QStringLiteral("reprint-label-%1").arg(QString::fromLatin1(QTest::currentDataTag())));

        form.edtCaixa->setText(QStringLiteral("00900002001"));
        QTRY_VERIFY_WITH_TIMEOUT(form.lblEtiqueta->pixmap().isNull(), 10000);
        QVERIFY(!form.lblSobreEtiqueta->text().isEmpty());
        checkTranslated(&form, language);
        QVERIFY(asked >= 2);
    }

    void dialogsInEachLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("pt") << 1;
        QTest::newRow("es") << 2;
        QTest::newRow("en") << 3;
    }

    void dialogsInEachLanguage()
    {
        QFETCH(int, language);
        // The module makes its error form at its start, before it knows the operator's
        // language: the form's captions follow the language set afterwards.
        TF_Erro early;
        m_language.setActiveLanguage(language);
        QCoreApplication::processEvents();
        QCOMPARE(early.btnDetalhes->text(), QCoreApplication::translate("prodauto::TF_Erro", "Detalhes"));
        QCOMPARE(early.btnDetalhes->text() == QStringLiteral("Detalhes"), language == 1);
        QCOMPARE(early.windowTitle(), QCoreApplication::translate("prodauto::TF_Erro", "Mensagem"));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());

        // The error form: a framed window, the operator text first and wrapped, the raw
        // words of the database under "Detalhes", no empty parentheses.
        m_db->exec(QStringLiteral("INSERT INTO kavro.mensagem_erro (id_mensagem_erro, padrao, mensagem) VALUES "
                                  "(1, '%pk_lote_entrada%', 'Esta caixa já foi registrada na produção e não pode ser "
                                  "registrada outra vez. Leia a próxima caixa ()')"));
        {
            TF_Erro form;
            form.Translate(std::runtime_error("ERROR: duplicate key value violates unique constraint \"pk_lote_entrada\""));
            // The database's operator text, in the station's language where a translation ships.
            const QString shown = QStringLiteral("Esta caixa já foi registrada na produção e não pode ser "
                                                 "registrada outra vez. Leia a próxima caixa");
            QCOMPARE(form.Memo1->toPlainText(),
                     QCoreApplication::translate("DatabaseMessages", shown.toUtf8().constData()));
            QCOMPARE(form.Memo1->toPlainText() == shown, language == 1);
            QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QVERIFY(form.mmDetalhes->toPlainText().contains(QStringLiteral("pk_lote_entrada")));
            form.show();
            QVERIFY(!form.mmDetalhes->isVisible());
            const QFrame *frame = form.findChild<QFrame *>(QStringLiteral("pnMoldura"));
            QVERIFY(frame && frame->frameShape() == QFrame::Box && frame->lineWidth() >= 2);
            checkTranslated(&form, language);
            saveScreen(&form, QStringLiteral("error-%1").arg(tag));
            form.btnDetalhes->click();
            QVERIFY(form.mmDetalhes->isVisible());
            checkTranslated(&form, language);
            saveScreen(&form, QStringLiteral("error-details-%1").arg(tag));

            // A database text with no translation: as the database gave it, under a heading in
            // the station's language.
            m_db->exec(QStringLiteral("INSERT INTO kavro.mensagem_erro (id_mensagem_erro, padrao, mensagem) VALUES "
                                      "(2, '%pk_pre_etiqueta%', 'Pré-etiqueta repetida.')"));
            form.Translate(std::runtime_error("ERROR: duplicate key value violates unique constraint \"pk_pre_etiqueta\""));
            QVERIFY(form.Memo1->toPlainText().endsWith(QStringLiteral("Pré-etiqueta repetida.")));
            QCOMPARE(form.Memo1->toPlainText() == QStringLiteral("Pré-etiqueta repetida."), language == 1);
            checkTranslated(&form, language);

            // A message the database has no text for: the station's words, in its language.
            form.Translate(std::runtime_error("QPSQL: Unable to create query"));
            QVERIFY(form.Memo1->toPlainText() != QStringLiteral("QPSQL: Unable to create query"));
            QCOMPARE(form.mmDetalhes->toPlainText(), QStringLiteral("QPSQL: Unable to create query"));
            checkTranslated(&form, language);
        }

        // The operator message: a button to hit from the line, the line and box it is about.
        {
            TF_MensagemPadrao form;
            // As the label code shows it.
            form.lblMsg->setText(labels::translatedLabelMessage(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!")));
            form.lblOrigem->setText(QStringLiteral("Linha 10 - Caixa CX000123"));
            form.lblOrigem->show();
            form.btnSim->hide();
            form.btnNao->hide();
            form.show();
            QVERIFY(form.btnOk->height() >= 60);
            QVERIFY(form.btnOk->width() >= 180);
            QVERIFY(form.btnOk->font().pointSize() >= 16);
            QVERIFY(form.lblOrigem->isVisible());
            checkTranslated(&form, language);
            saveScreen(&form, QStringLiteral("message-%1").arg(tag));
        }

        // The reprint: the box it offers, one large button to confirm, none without a box.
        {
            ReprintDialog form(QStringLiteral("00001234001"), 18);
            form.show();
            QCOMPARE(form.numeroCaixa(), QStringLiteral("00001234001"));
            QVERIFY(form.btnReimprimir->isEnabled());
            QVERIFY(form.btnReimprimir->height() >= 60);
            QVERIFY(form.btnReimprimir->font().pointSize() >= 16);
            checkTranslated(&form, language);
            saveScreen(&form, QStringLiteral("reprint-%1").arg(tag));
            form.edtCaixa->setText(QStringLiteral("  "));
            QVERIFY(!form.btnReimprimir->isEnabled());
        }

        // The reprint with boxes owing their label: those first, the oldest in the field, the
        // box offered after them; the explanation follows the box picked.
        {
            ReprintDialog form(QStringLiteral("00001234001"), 18, {QStringLiteral("00000007001"), QStringLiteral("00000008001")});
            form.show();
            QCOMPARE(form.numeroCaixa(), QStringLiteral("00000007001"));
            QVERIFY(form.isOwed());
            QVERIFY(form.lstCaixas->isVisible());
            QCOMPARE(form.lstCaixas->count(), 3);
            const QString owedExplanation = form.lblExplicacao->text();
            checkTranslated(&form, language);
            saveScreen(&form, QStringLiteral("reprint-owed-%1").arg(tag));
            form.lstCaixas->setCurrentRow(2);
            QCOMPARE(form.numeroCaixa(), QStringLiteral("00001234001"));
            QVERIFY(!form.isOwed());
            QVERIFY(form.lblExplicacao->text() != owedExplanation);
            form.lstCaixas->setCurrentRow(1);
            QCOMPARE(form.numeroCaixa(), QStringLiteral("00000008001"));
            QVERIFY(form.isOwed());
        }
    }

    // A message of the running line (a label job's, the reading thread's) comes to the
    // screen's banner and its thread goes on at once, though nobody has answered: the big red
    // text at the message's own size, the line and box it is about, the error sound, "Ok" and
    // Enter to answer. A message that repeats is counted on the one shown; another one waits
    // behind it.
    void lineMessageBanner_data() { languagesAndScreens(); }

    void lineMessageBanner()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        openForm(language, size);
        OperatorBanner *banner = m_form->pnlMensagem;
        QVERIFY(!banner->isVisible());

        OperatorMessages &messages = OperatorMessages::instance();
        int windows = 0;
        messages.setPresenter(OperatorMessage::Kind::Standard, [&](const OperatorMessage &) { ++windows; });
        messages.setPresenter(OperatorMessage::Kind::Warning, [&](const OperatorMessage &) { ++windows; });
        messages.setMode(OperatorMessages::Mode::Interactive);
        const auto restore = qScopeGuard([&messages] {
            messages.setMode(OperatorMessages::Mode::Recording);
            messages.setPresenter(OperatorMessage::Kind::Standard, {});
            messages.setPresenter(OperatorMessage::Kind::Warning, {});
        });
        // Told from a thread of the line's work, which must not wait for the operator.
        const auto fromTheLine = [](std::function<void()> tell) {
            std::atomic<bool> done{false};
            std::thread worker([&] {
                const OperatorMessages::LineWork lineWork;
                tell();
                done = true;
            });
            const bool wentOn = QTest::qWaitFor([&] { return done.load(); }, 5000);
            worker.join();
            return wentOn;
        };

        const QString printer = labels::translatedLabelMessage(QStringLiteral("Problemas ao enviar dados para a impressora !"));
        const QString origem = QCoreApplication::translate("TGeraEtiquetaTesteira", "Linha %1").arg(10) + QStringLiteral(" - ")
            + QCoreApplication::translate("TGeraEtiquetaTesteira", "Caixa %1").arg(QStringLiteral("CX000123"));
        QVERIFY(fromTheLine([&] { messages.standard(QStringLiteral("  ") + printer + QStringLiteral("  "), 20, true, origem); }));
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(windows, 0);
        QCOMPARE(banner->lblMsg->text(), printer);
        QCOMPARE(banner->lblMsg->font().pointSize(), 20);
        QVERIFY(banner->lblMsg->font().bold());
        QCOMPARE(banner->lblMsg->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(banner->lblOrigem->text(), origem);
        QCOMPARE(banner->soundsPlayed(), 1);
        QVERIFY(!banner->lblFila->isVisible());

        // The printer fails the next box too; then the scale's reading cannot be read.
        QVERIFY(fromTheLine([&] { messages.standard(printer, 20, true, origem); }));
        const QString weighing = QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") + QStringLiteral("x");
        QVERIFY(fromTheLine([&] { messages.warning(QStringLiteral("Erro"), weighing); }));
        QTRY_COMPARE(banner->waiting(), 1);
        QCOMPARE(banner->repeats(), 2);
        QCOMPARE(banner->soundsPlayed(), 2);
        QVERIFY(banner->lblFila->isVisible());
        QCOMPARE(windows, 0);

        // Whole on the screen, above the journal, its text not cut and its button large.
        QCoreApplication::processEvents();
        const QRect area = banner->geometry();
        QVERIFY(area.right() <= m_form->width() && area.bottom() < m_form->cxGrid1->mapTo(m_form, QPoint()).y());
        QVERIFY(banner->lblMsg->height() >= banner->lblMsg->heightForWidth(banner->lblMsg->width()));
        QVERIFY(banner->btnOk->height() >= 60 && banner->btnOk->width() >= 180);
        checkTranslated(m_form, language);
        saveScreen(m_form, QStringLiteral("banner-%1").arg(QString::fromLatin1(QTest::currentDataTag())));

        // Enter answers the message shown: the next one takes its place; "Ok" the last one.
        QTest::keyClick(m_form, Qt::Key_Return);
        QCOMPARE(banner->lblMsg->text(), weighing);
        QCOMPARE(banner->waiting(), 0);
        banner->btnOk->click();
        QVERIFY(!banner->isVisible());
        QCOMPARE(windows, 0);

        // Nobody answers (a headless station): the first message and the newest ones wait.
        for (int i = 0; i <= OperatorBanner::maximumWaiting + 10; ++i)
            banner->present({OperatorMessage::Kind::Standard, QStringLiteral("Mensagem"), QString::number(i), 20, false, {}, {}});
        QCOMPARE(banner->waiting(), OperatorBanner::maximumWaiting);
        QCOMPARE(banner->lblMsg->text(), QStringLiteral("0"));
        for (int i = 0; i < OperatorBanner::maximumWaiting; ++i)
            banner->answer();
        QCOMPARE(banner->lblMsg->text(), QString::number(OperatorBanner::maximumWaiting + 10));
        banner->answer();
        QVERIFY(!banner->isVisible());
    }

    // What the label code and the line's links tell the operator, in the station's language:
    // a label job's message (its values, and a known message inside it, too), the devices
    // on the status line and the station events in the grid. What is journaled stays as
    // it was written.
    void labelAndLinkTextsInEachLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("labelMessage");
        QTest::addColumn<QString>("nestedEnd");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("event");
        QTest::newRow("pt") << 1 << QStringLiteral("Problemas ao abrir conexão com a porta /dev/usb/lp0 da impressora !")
                            << QStringLiteral("Problemas ao abrir conexão com a porta /dev/usb/lp0 da impressora !")
                            << QStringLiteral("Sem comunicação: balança COM3, leitor COM4 - reconectando...")
                            << QStringLiteral("Falha de comunicação com balança COM3: tempo esgotado");
        QTest::newRow("es") << 2 << QStringLiteral("¡Problemas al abrir la conexión con el puerto /dev/usb/lp0 de la impresora!")
                            << QStringLiteral("¡Problemas al abrir la conexión con el puerto /dev/usb/lp0 de la impresora!")
                            << QStringLiteral("Sin comunicación: balanza COM3, lector COM4 - reconectando...")
                            << QStringLiteral("Falla de comunicación con balanza COM3: tempo esgotado");
        QTest::newRow("en") << 3 << QStringLiteral("Problems opening the connection to printer port /dev/usb/lp0!")
                            << QStringLiteral("Problems opening the connection to printer port /dev/usb/lp0!")
                            << QStringLiteral("No communication: scale COM3, reader COM4 - reconnecting...")
                            << QStringLiteral("Communication failure with scale COM3: tempo esgotado");
    }

    void labelAndLinkTextsInEachLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, labelMessage);
        QFETCH(QString, nestedEnd);
        QFETCH(QString, missing);
        QFETCH(QString, event);
        const QString journaled = QStringLiteral("Falha de comunicação com balança COM3: tempo esgotado");
        m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                                  "id_pre_etiqueta, data_criacao, mensagem_erro) VALUES "
                                  "(nextval('kavro_pcp.sq_producao_automatica'), 10, NULL, '%1', '%2')")
                       .arg(today("08:00:00"), journaled));
        openForm(language, QSize(1024, 768));

        OperatorMessages::instance().clearRecorded();
        labels::TEtiqueta request;
        request.idLinhaProducao = 10;
        labels::TGeraEtiquetaTesteira job(request, false, nullptr);
        job.MostrarMensagem(QStringLiteral("Problemas ao abrir conexão com a porta /dev/usb/lp0 da impressora !"), 20, true);
        job.MostrarMensagem(QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r101 - CAIXA!\r\r")
                                + QStringLiteral("Problemas ao abrir conexão com a porta /dev/usb/lp0 da impressora !"),
                            9, true);
        const QList<OperatorMessage> shown = OperatorMessages::instance().recorded();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).text, labelMessage);
        QVERIFY2(shown.at(1).text.endsWith(QStringLiteral("\r101 - CAIXA!\r\r") + nestedEnd), qPrintable(shown.at(1).text));
        QCOMPARE(shown.at(1).text.startsWith(QStringLiteral("Erro ao Imprimir")), language == 1);

        m_form->btnInicioClick();
        QVERIFY(m_form->isRunning() && ThreadLeitura);
        ThreadLeitura->reportLinkOutage(QStringLiteral("balança COM3"), QStringLiteral("tempo esgotado"));
        ThreadLeitura->reportLinkOutage(QStringLiteral("leitor COM4"), QStringLiteral("tempo esgotado"));
        QCOMPARE(m_form->edtprogresso->text(), missing);

        // The journaled event (the row inserted above) in the grid.
        m_form->btnatualizarClick();
        JournalModel *model = m_form->journalModel();
        int row = 0;
        for (; row < model->rowCount(); ++row) {
            if (model->rawValue(row, JournalModel::Mensagem).toString() == journaled)
                break;
        }
        QVERIFY(row < model->rowCount());
        QCOMPARE(model->index(row, JournalModel::Mensagem).data().toString(), event);
        checkTranslated(m_form, language);
    }

    void kioskFollowsTheProductionDay()
    {
        // The company's day starts at 23:59: before then it is still yesterday's production.
        m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.parametros (id_parametros, codigo_empresa, hora_inicio_dia) "
                                  "VALUES (1, 1, '23:59')"));
        const QDateTime server = kavro::DataHoraServidor();
        if (server.toString(QStringLiteral("HH:mm")) >= QStringLiteral("23:58"))
            QSKIP("the day start under test is this very minute");
        openForm(1, QSize(1024, 768));
        m_form->setFollowProductionDay(true);
        QVERIFY(m_form->startKiosk(10, QDate()));
        QCOMPARE(m_form->cxDateEdit1->date(), server.date().addDays(-1));
        QPointer<TThreadLeitura> first = ThreadLeitura;

        // Nothing changes while the day is the same.
        m_form->checkProductionDay();
        QVERIFY(m_form->isRunning());
        QCOMPARE(ThreadLeitura, first);

        // The day start moves before now: a new production day; the station stops and starts
        // again on it.
        m_db->exec(QStringLiteral("UPDATE kavro_pcp.parametros SET hora_inicio_dia = '00:00'"));
        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        m_form->checkProductionDay();
        QVERIFY(stopped.wait(10000));
        QTRY_VERIFY(m_form->isRunning());
        QCOMPARE(m_form->cxDateEdit1->date(), server.date());
        QVERIFY(ThreadLeitura && ThreadLeitura != first);
        QCOMPARE(ThreadLeitura->form().dataProducao, server.date());

        // A stopped kiosk station just shows the new day.
        {
            QSignalSpy again(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
            m_form->stopStation();
            QVERIFY(again.wait(10000));
        }
        m_db->exec(QStringLiteral("UPDATE kavro_pcp.parametros SET hora_inicio_dia = '23:59'"));
        m_form->checkProductionDay();
        QCOMPARE(m_form->cxDateEdit1->date(), server.date().addDays(-1));
        QVERIFY(!m_form->isRunning());
    }

    void fullScreenKiosk()
    {
        openForm(1, QSize(1920, 1080));
        m_form->showFullScreenKiosk();
        QCoreApplication::processEvents();
        QVERIFY(m_form->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_form->geometry(), m_form->screen()->geometry());
        // Starting and stopping keep it so (the close button comes and goes on a window).
        m_form->btnInicioClick();
        QVERIFY(m_form->isRunning());
        QVERIFY(m_form->windowFlags() & Qt::FramelessWindowHint);
        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        m_form->btnInicioClick();
        QVERIFY(stopped.wait(10000));
        QVERIFY(m_form->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_form->geometry(), m_form->screen()->geometry());
    }

    void shiftCounters()
    {
        // Two boxes recorded on line 10 (entries 900 and 901), one of another line and one of
        // yesterday that do not count (ids above the journal's sequence); the label of box 901
        // did not print, which makes it neither a reject nor a second box.
        m_db->exec(QStringLiteral(
                       "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
                       "tara_total, quantidade) VALUES (901, 'CX000124', 100, 10.001, 0.5, 1), (902, 'CX000125', 100, 7, 0.5, 1);\n"
                       "INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                       "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro) VALUES "
                       "(9001, 10, 5001, 900, '%1', 'Gerado Lote Entrada'),"
                       "(9002, 10, 5002, 901, '%2', 'Gerado Lote Entrada'),"
                       "(9003, 20, NULL, 902, '%2', 'Gerado Lote Entrada'),"
                       "(9004, 10, NULL, 902, '%3', 'Gerado Lote Entrada'),"
                       "(9005, 10, 5002, 901, '%2', '%4')")
                       .arg(today("08:00:00"), today("08:30:00"),
                            QDate::currentDate().addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 08:00:00"), ERROR_9992));
        openForm(1, QSize(1024, 768));

        // The line plays three rejects; the journal rows they leave count at the next refresh.
        const auto reject = [](const QString &error) {
            return test::ScriptedPackage{QStringLiteral("000001234000000500110201"), {},
                                         [error](TThreadLeitura &t) { t.vERRO = error; }, {}};
        };
        m_script->add(reject(ERROR_0008));
        m_script->add(reject(ERROR_0005));
        m_script->add(reject(ERROR_0008));
        m_form->btnInicioClick();
        QVERIFY(m_form->isRunning());
        QTRY_COMPARE(test::countRows(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica "
                                                    "WHERE mensagem_erro LIKE 'ERROR%' AND id_lote_entrada IS NULL")),
                     qint64(3));
        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        m_form->btnInicioClick();
        QVERIFY(stopped.wait(10000));
        m_form->btnatualizarClick();
        waitForCounters();

        const ShiftCount &count = m_form->lblContadores->count();
        QCOMPARE(count.boxes, 2);
        QCOMPARE(count.kilograms, 1244.501);
        QCOMPARE(count.rejects, (QMap<int, int>{{5, 1}, {8, 2}}));
        QCOMPARE(count.rejectCount(), 3);
        // Two boxes half an hour apart: two an hour.
        // Two boxes: too few for a pace.
        QVERIFY(!count.paceShown());
        const QString text = m_form->lblContadores->fullText();
        QVERIFY2(text.contains(QStringLiteral("2 caixas, 1.244,501 kg")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("0005: 1")) && text.contains(QStringLiteral("0008: 2")), qPrintable(text));
        QVERIFY(m_form->lblContadores->isVisible());
        saveScreen(m_form, QStringLiteral("counters"));
    }

    // The pace is what the line does now: boxes per hour over the last 15 minutes (from the
    // day's first box when it came within them), shown once the day has three boxes.
    void paceOverTheLastQuarterHour_data()
    {
        QTest::addColumn<QList<int>>("minutesAgo");  // one box each
        QTest::addColumn<bool>("shown");
        QTest::addColumn<double>("pace");
        QTest::newRow("two boxes: no pace yet") << QList<int>{10, 5} << false << 0.0;
        // From the first box, 10 minutes ago, to now: two intervals in 10 minutes.
        QTest::newRow("day started in the window") << QList<int>{10, 5, 0} << true << 12.0;
        // The box 40 minutes ago is before the window: two boxes in a quarter of an hour.
        QTest::newRow("window full") << QList<int>{40, 10, 5} << true << 8.0;
        // A line that stopped half an hour ago does nothing now.
        QTest::newRow("stopped line") << QList<int>{50, 40, 30} << true << 0.0;
    }

    void paceOverTheLastQuarterHour()
    {
        QFETCH(QList<int>, minutesAgo);
        QFETCH(bool, shown);
        QFETCH(double, pace);
        const QDateTime now = kavro::DataHoraServidor();
        if (now.time() < QTime(1, 0))
            QSKIP("the boxes under test would fall on yesterday");
        QString rows;
        int entry = 900;
        for (const int minutes : minutesAgo) {
            if (entry > 900)
                m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
                                          "peso, tara_total, quantidade) VALUES (%1, 'CX%1', 100, 10, 0.5, 1)").arg(entry));
            m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                                      "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro) VALUES "
                                      "(nextval('kavro_pcp.sq_producao_automatica'), 10, NULL, %1, '%2', 'Gerado Lote Entrada')")
                           .arg(entry)
                           .arg(now.addSecs(-60 * minutes).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
            ++entry;
        }
        openForm(1, QSize(1024, 768));
        const ShiftCount &count = m_form->lblContadores->count();
        QCOMPARE(count.boxes, int(minutesAgo.size()));
        QCOMPARE(count.paceShown(), shown);
        const QString text = m_form->lblContadores->fullText();
        if (!shown) {
            QVERIFY2(!text.contains(QStringLiteral("caixas/hora")), qPrintable(text));
            return;
        }
        // The clock moves on while the test runs: within a box an hour.
        QVERIFY2(qAbs(count.pace - pace) < 1.0, qPrintable(QString::number(count.pace)));
        QVERIFY2(text.contains(QStringLiteral(" caixas/hora")), qPrintable(text));
    }

    // The last box's result across the screen: green accepted, red rejected with its reason
    // in words and what to do, blue for a lot sample (no fault: no red row, no reject in the
    // counters); a box refused for its weight shows what it weighed against what it had to,
    // as the reading thread weighed it. Station events leave the band as it was.
    void resultBand()
    {
        m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
                                  "tara_total, quantidade) VALUES (901, 'CX000124', 100, 10.001, 0.5, 1)"));
        openForm(1, QSize(1024, 768));
        LastPackagePanel *last = m_form->pnUltimaCaixa;
        QCOMPARE(last->verdict(), LastPackagePanel::Verdict::None);

        const auto insert = [&](const QString &time, const QString &preLabel, const QString &entry,
                                const QString &message, const QString &reading) {
            m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                                      "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro, string_plc) VALUES "
                                      "(nextval('kavro_pcp.sq_producao_automatica'), 10, %1, %2, '%3', '%4', %5)")
                           .arg(preLabel, entry, today(time), message, reading.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + reading + QLatin1Char('\'')));
            m_form->btnatualizarClick();
            waitForCounters();
        };
        insert(QStringLiteral("00:00:01"), QStringLiteral("5001"), QStringLiteral("900"), QStringLiteral("Gerado Lote Entrada"), QStringLiteral("5001"));
        insert(QStringLiteral("00:00:02"), QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("Comunicação restabelecida com balança COM3"), {});
        QCOMPARE(last->verdict(), LastPackagePanel::Verdict::Accepted);
        QCOMPARE(last->verdictText(), QStringLiteral("ACEITA"));
        QCOMPARE(last->boxText(), QStringLiteral("Caixa CX000123"));
        QCOMPARE(last->productText(), QStringLiteral("1234 - PICANHA BOVINA RESFRIADA"));
        QCOMPARE(last->weightText(), QStringLiteral("1.234,500 kg"));
        QCOMPARE(last->actionText(), QString());
        QCOMPARE(last->colour(), LastPackagePanel::acceptedColour());

        insert(QStringLiteral("00:00:03"), QStringLiteral("NULL"), QStringLiteral("NULL"), ERROR_0001, QStringLiteral("NOREAD"));
        QCOMPARE(last->verdict(), LastPackagePanel::Verdict::Rejected);
        QCOMPARE(last->verdictText(), QStringLiteral("REJEITADA – Não leitura de pré-etiqueta na balança"));
        QCOMPARE(last->boxText(), QStringLiteral("Caixa NOREAD"));
        QCOMPARE(last->actionText(), rejectAction(1));
        QVERIFY(!last->actionText().isEmpty());
        QCOMPARE(last->colour(), LastPackagePanel::rejectedColour());

        // The lot's sample: blue in the band and in the grid, counted apart from the rejects.
        insert(QStringLiteral("00:00:04"), QStringLiteral("5002"), QStringLiteral("NULL"), ERROR_0020, QStringLiteral("5002"));
        QCOMPARE(last->verdict(), LastPackagePanel::Verdict::Sample);
        QCOMPARE(last->verdictText(), QStringLiteral("AMOSTRA"));
        QCOMPARE(last->colour(), LastPackagePanel::sampleColour());
        QCOMPARE(m_form->journalModel()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), JournalModel::sampleColour());
        QCOMPARE(m_form->lblContadores->count().rejectCount(), 1);
        QCOMPARE(m_form->lblContadores->count().sampleCount(), 1);
        QVERIFY2(m_form->lblContadores->fullText().contains(QStringLiteral("Rejeitos: 1 (0001: 1)"))
                     && m_form->lblContadores->fullText().contains(QStringLiteral("Amostras: 1")),
                 qPrintable(m_form->lblContadores->fullText()));

        // A box the line refuses below its weight: the thread's weighing beside its row.
        m_script->add(test::ScriptedPackage{QStringLiteral("5003"), {},
                                            [](TThreadLeitura &t) {
                                                t.Peso_Gravar = 9.876;
                                                t.peso_minimo = 10;
                                                t.peso_maximo = 12.5;
                                                t.vERRO = ERROR_0008;
                                            },
                                            {}});
        m_form->btnInicioClick();
        QVERIFY(m_form->isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(last->limitsText(), QStringLiteral("permitido 10,000 a 12,500 kg"), 10000);
        QCOMPARE(last->weightText(), QStringLiteral("9,876 kg"));
        QCOMPARE(last->verdictText(), QStringLiteral("REJEITADA – Peso abaixo do permitido"));
        QCOMPARE(last->actionText(), rejectAction(8));
        saveScreen(m_form, QStringLiteral("band-weight"));

        // The next box is another one: its row shows without the weighing of the one before.
        insert(QStringLiteral("23:59:58"), QStringLiteral("NULL"), QStringLiteral("NULL"), ERROR_0008, QStringLiteral("5004"));
        QCOMPARE(last->verdictText(), QStringLiteral("REJEITADA – Peso abaixo do permitido"));
        QCOMPARE(last->limitsText(), QString());
    }

    // A station set to show numbers and dates in the display language's locale: the grid,
    // the result and the counters follow it, the plant's locale (the labels') stays.
    void displayLocale()
    {
        m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                                  "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro, string_plc) VALUES "
                                  "(nextval('kavro_pcp.sq_producao_automatica'), 10, 5001, 900, '%1', 'Gerado Lote Entrada', '5001')")
                       .arg(today(QStringLiteral("00:00:01"))));
        openForm(3, QSize(1024, 768));
        QCOMPARE(m_form->pnUltimaCaixa->weightText(), QStringLiteral("1.234,500 kg"));
        m_form->setDisplayLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        waitForCounters();
        QCOMPARE(m_form->journalModel()->index(0, JournalModel::PesoLiquido).data().toString(), QStringLiteral("1,234.500"));
        QCOMPARE(m_form->pnUltimaCaixa->weightText(), QStringLiteral("1,234.500 kg"));
        QVERIFY2(m_form->lblContadores->fullText().contains(QStringLiteral("1,234.500 kg")), qPrintable(m_form->lblContadores->fullText()));
        QCOMPARE(m_form->cxDateEdit1->displayFormat(), QLocale(QLocale::English, QLocale::UnitedStates).dateFormat(QLocale::ShortFormat));
        QCOMPARE(QLocale().toString(1234.5, 'f', 3), QStringLiteral("1.234,500"));
    }

    // The grid and the counters show the day of the line as soon as the screen opens and a
    // line is picked, before its first box; another date shows that day.
    void dayShownAtOnce()
    {
        m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                                  "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro, string_plc) VALUES "
                                  "(nextval('kavro_pcp.sq_producao_automatica'), 10, 5001, 900, '%1', 'Gerado Lote Entrada', '5001'),"
                                  "(nextval('kavro_pcp.sq_producao_automatica'), 10, NULL, NULL, '%2', '%3', '000000012345678901234567')")
                       .arg(today(QStringLiteral("00:00:01")),
                            QDate::currentDate().addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 10:00:00"), ERROR_0001));
        m_language.setActiveLanguage(1);
        m_form = new TF_ProducaoAutomatizada;
        m_form->setPartsFactory([script = m_script] { return test::scriptedParts(script); });
        m_form->show();
        QCoreApplication::processEvents();
        m_form->DBLookupComboBox1->setCurrentIndex(m_form->DBLookupComboBox1->findData(10));
        QCOMPARE(m_form->journalModel()->rowCount(), 1);
        waitForCounters();
        QCOMPARE(m_form->lblContadores->count().boxes, 1);
        QCOMPARE(m_form->pnUltimaCaixa->verdict(), LastPackagePanel::Verdict::Accepted);
        m_form->cxDateEdit1->setDate(QDate::currentDate().addDays(-1));
        QCOMPARE(m_form->journalModel()->rowCount(), 1);
        waitForCounters();
        QCOMPARE(m_form->lblContadores->count().rejectCount(), 1);
        saveScreen(m_form, QStringLiteral("day-at-once"));
    }

    // The newest package is the one written last, whatever its id (rows written with ids of
    // another sequence, as imported or seeded ones): the grid, the panel and the reprint's box
    // follow the time; a selected row offers its own box.
    void newestIsTheLastWritten()
    {
        m_db->exec(QStringLiteral(
                       "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
                       "tara_total, quantidade) VALUES (950, 'CX000950', 100, 10, 0.5, 1), (951, 'CX000951', 100, 11, 0.5, 1);\n"
                       "INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                       "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro, string_plc) VALUES "
                       "(900001, 10, 5001, 950, '%1', 'Gerado Lote Entrada', '5001'),"
                       "(1, 10, 5002, 951, '%2', 'Gerado Lote Entrada', '5002'),"
                       "(2, 10, NULL, NULL, '%3', '%4', 'NOREAD')")
                       .arg(today("06:00:00"), today("16:00:00"), today("16:00:05"), ERROR_0001));
        openForm(1, QSize(1024, 768));
        JournalModel *model = m_form->journalModel();
        QCOMPARE(model->id(0), qint64(2));
        QCOMPARE(model->rawValue(1, JournalModel::Numero).toString(), QStringLiteral("CX000951"));
        QCOMPARE(model->rawValue(2, JournalModel::Numero).toString(), QStringLiteral("CX000950"));
        QCOMPARE(m_form->pnUltimaCaixa->boxText(), QStringLiteral("Caixa NOREAD"));
        QCOMPARE(m_form->reprintCandidate(), QStringLiteral("CX000951"));
        m_form->cxGrid1->selectRow(2);
        QCOMPARE(m_form->reprintCandidate(), QStringLiteral("CX000950"));
        m_form->cxGrid1->selectRow(0);  // the reject: no box to offer
        QCOMPARE(m_form->reprintCandidate(), QString());
        QVERIFY2(!m_form->lblContadores->fullText().contains(QStringLiteral("caixas/hora")), qPrintable(m_form->lblContadores->fullText()));
    }
};

// Two screens, as the plants' two sizes: the station opens maximised on the one it is put on.
int main(int argc, char **argv)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
        {"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "fullhd", "x": 1024, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestStationFloor test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_station_floor.moc"
