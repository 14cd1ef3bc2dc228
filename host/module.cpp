/*
 * Brings the module up, ties it to the host's database connection, opens the station screen and
 * takes everything down again. startup() creates the shared dialogs, error form and data module
 * once and hooks up the message presenters. DBSync then adopts the connection, reads the
 * parameters and prepares the session with them, each step relying on the one before. The
 * callbacks test the shared pointers before use, since LibExit clears them. LibExit also resets
 * the started flag, so a later startup() builds the module anew.
 */
#include "module.h"

#include "common/apperror.h"
#include "common/datamodule.h"
#include "common/exceptionguard.h"
#include "common/kavroutils.h"
#include "common/operatormessages.h"
#include "common/tf_erro.h"
#include "common/tf_mensagempadrao.h"
#include "dialogs/tf_pesquisaglobal.h"
#include "dialogs/tf_processarcontabilizacaoinconsistencia.h"
#include "dialogs/tf_pesquisaglobal2.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "dialogs/tf_pesquisaglobal5report.h"
#include "rules/stationstages.h"
#include "station/tf_producaoautomatizada.h"
#include "station/warninglog.h"

#include "platform/db/session.h"
#include "platform/db/sqlquery.h"

#include <QApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcModule, "prodauto.module")

namespace prodauto::module {

namespace {
bool started = false;
}

bool isStarted()
{
    return started;
}

void startup()
{
    if (started)
        return;
    // Widgets need a QApplication; a plain QCoreApplication is not enough. `started` stays false
    // here, so DBSync can try again later.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qCWarning(lcModule) << "module loaded without a QApplication: nothing created";
        return;
    }
    dialogs::F_PesquisaGlobal = new dialogs::TF_PesquisaGlobal;
    dialogs::F_PesquisaGlobal2 = new dialogs::TF_PesquisaGlobal2;
    dialogs::F_PesquisaGlobal5 = new dialogs::TF_PesquisaGlobal5;
    dialogs::F_PesquisaGlobal5Report = new dialogs::TF_PesquisaGlobal5Report;
    F_Erro = new TF_Erro;
    F_Erro->accountingInconsistencyList = &dialogs::mostrarInconsistenciasContabeis;
    // The application object is the parent, so the data module goes with it if LibExit has not
    // freed it before.
    DataModule_Library = new TDataModule_Library(QCoreApplication::instance());
    station::installWarningLog();
    OperatorMessages::instance().setPresenter(OperatorMessage::Kind::Error, [](const OperatorMessage &) {
        if (F_Erro)
            F_Erro->present();
    });
    OperatorMessages::instance().setPresenter(OperatorMessage::Kind::Standard, [](const OperatorMessage &m) {
        presentStandardMessage(m.text, m.fontSize, m.sound, m.concerns);
    });
    started = true;
}

int idiomaDosParametros(const QStringList &params)
{
    // A local TDatabase is used just for its parameter lookup, which leaves the data module's own
    // parameters untouched. A value of " 2 " gives 2, while "pt" fails toInt and gives 1.
    TDatabase database;
    database.params = params;
    bool ok = false;
    const int language = database.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? language : 1;
}

// Per-session rows (order lists, hand-over data) that connections which ended without
// cleaning up left behind: cleared once per start, since every worker and label thread
// opens a connection of its own. A failure costs nothing but the clean-up.
void purgeEndedSessions(const QString &connectionName)
{
    try {
        db::SqlQuery purge(connectionName);
        purge.setSql(purge.dialect().callRoutine(QStringLiteral("kavro.limpar_sessoes_encerradas")));
        purge.exec();
    } catch (const std::exception &e) {
        qCWarning(lcModule).noquote() << "ended sessions not cleared:" << messageOf(e);
    }
}

void DBSync(const QString &connectionName)
{
    // The library may have been loaded before the host had its QApplication; this is the second
    // chance to create the module.
    if (!started)
        startup();
    // Still null when startup() declined again. Going on would dereference it below, so the host
    // gets an exception instead.
    if (!DataModule_Library)
        throw std::runtime_error("prodauto: module not started");

    // 2. Exceptions reaching the event loop go to the error form from now on.
    setExceptionHandler([](const std::exception &e) {
        if (F_Erro)
            F_Erro->Translate(e);
    });

    auto &session = db::DatabaseSession::instance();
    // 3-4. Close whatever the module had and take the host's connection.
    session.release();
    session.setAfterConnect([](const QString &name) {
        if (DataModule_Library)
            DataModule_Library->Database1AfterConnect(name);
    });
    // The callback is already set, but adopting must not run it yet: it prepares the session with
    // the host's parameters, and those are fetched only after the connection has been taken over.
    // runAfterConnect() makes up for it below.
    session.adopt(connectionName, db::DatabaseSession::AfterConnectPolicy::Skip);

    // 5-6. The host's parameters replace the module's; the session is then prepared
    //      with them (role, formats, company).
    const QString params = kavro::RestaurarParametrosSessao();
    DataModule_Library->Database1.params = params.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    session.runAfterConnect(connectionName);
    purgeEndedSessions(connectionName);

    // 7. The operator's language.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(idiomaDosParametros(DataModule_Library->Database1.params));
}

bool relogiosCompativeis(const QDateTime &servidor, const QDateTime &local)
{
    constexpr qint64 limit = 3 * 60 * 60 * 1000;  // 0.125 day
    // The limit is 10,800,000 ms: server 12:00 against local 09:00 just passes, and one
    // millisecond more fails. msecsTo() returns 0 when either time is invalid, which counts as
    // compatible.
    const qint64 difference = local.msecsTo(servidor);
    return difference <= limit && difference >= -limit;
}

void Ex_F_ProducaoAutomatizada(bool modal)
{
    auto *form = new TF_ProducaoAutomatizada;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setPartsFactory(rules::makeStationParts);
    F_ProducaoAutomatizada = form;
    if (!modal) {
        form->showMaximized();
        return;
    }
    // The form deletes itself on closing; this pointer then turns null, and the delete at the end
    // does nothing.
    QPointer<TF_ProducaoAutomatizada> guard(form);
    if (!relogiosCompativeis(kavro::DataHoraServidor(), QDateTime::currentDateTime())) {
        OperatorMessages::instance().warning(QStringLiteral(".:: Advertência ::."),
                                             QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        // The form was never shown, so no closing will delete it.
        delete form;
        return;
    }
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop waits for the form's destruction and not just its closing, so the host gets control
    // back once the form is gone. If the loop ends otherwise, as when the application quits, the
    // form still exists and is deleted below.
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->showMaximized();
    loop.exec();
    delete guard.data();  // already gone when it closed itself
}

namespace {

// Takes a singleton's reference, clears it, then frees the object.
template<typename T>
void release(QPointer<T> &reference)
{
    if (QPointer<T> object = reference) {
        // Clearing comes before the delete, so code that the destructor sets off finds a null
        // reference and not a half-destroyed object.
        reference = nullptr;
        delete object.data();
    }
}

} // namespace

void LibExit()
{
    // The station screen goes first, while the dialogs, the error form and the data module still
    // exist for its destructor.
    release(F_ProducaoAutomatizada);
    release(dialogs::F_PesquisaGlobal);
    release(dialogs::F_PesquisaGlobal2);
    release(dialogs::F_PesquisaGlobal5);
    release(dialogs::F_PesquisaGlobal5Report);
    release(F_Erro);
    release(DataModule_Library);
    // From here on the callbacks into this library are unhooked. Until then their null tests cover
    // the objects already freed.
    OperatorMessages::instance().setPresenter(OperatorMessage::Kind::Error, {});
    OperatorMessages::instance().setPresenter(OperatorMessage::Kind::Standard, {});
    clearExceptionHandler();
    db::DatabaseSession::instance().setAfterConnect({});
    db::DatabaseSession::instance().release();
    station::removeWarningLog();
    started = false;
}

} // namespace prodauto::module
