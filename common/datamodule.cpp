/*
 * Backs the module's shared container: a connection parameter list, the grid texts and the grid
 * styles. The constructor fills the list with defaults and loads the texts if their file exists.
 * Database1AfterConnect() then prepares a named connection in a fixed order, ending with the
 * company that defaultCompany() reads from the list, so the final list has to be in place before
 * that call. SetEmpresa() repeats only the company step, with the number it is given.
 */
#include "datamodule.h"

#include "platform/db/dialect.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace prodauto {

QPointer<TDataModule_Library> DataModule_Library;

QString TDatabase::param(const QString &name) const
{
    // The first line with a matching name wins. The value is all that follows the first '=',
    // untrimmed: "A=b=c" gives "b=c" for "A".
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 passes over lines without '=' (-1) and lines that begin with it (0), which have
        // no name.
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void TcxLocalizer::loadFromFile(const QString &path, int language)
{
    QSettings file(path, QSettings::IniFormat);
    // The section name is the language number, so language 1 reads the keys under [1].
    file.beginGroup(QString::number(language));
    // Without the clear, a second load would keep keys that the new section lacks.
    m_texts.clear();
    for (const QString &key : file.childKeys())
        m_texts.insert(key, file.value(key).toString());
    file.endGroup();
    m_active = true;
}

QString TcxLocalizer::text(const QString &key, const QString &fallback) const
{
    return m_active ? m_texts.value(key, fallback) : fallback;
}

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent)
    , siLangDispatcher_Main(new TsiLangDispatcher(this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    // Design-time parameters; the host's list replaces them when the connection is adopted.
    Database1.params = {QStringLiteral("SERVER NAME="),          QStringLiteral("NET PROTOCOL=TNS"),
                        QStringLiteral("OPEN MODE=READ/WRITE"),  QStringLiteral("SCHEMA CACHE SIZE=8"),
                        QStringLiteral("LANGDRIVER=BLLT1PT0"),   QStringLiteral("SQLQRYMODE=SERVER"),
                        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
                        QStringLiteral("SCHEMA CACHE TIME=-1"),  QStringLiteral("MAX ROWS=-1"),
                        QStringLiteral("BATCH COUNT=200"),       QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
                        QStringLiteral("SCHEMA CACHE DIR="),     QStringLiteral("ENABLE BCD=FALSE"),
                        QStringLiteral("ENABLE INTEGERS=FALSE"), QStringLiteral("LIST SYNONYMS=NONE"),
                        QStringLiteral("ROWSET SIZE=20"),        QStringLiteral("BLOBS TO CACHE=6144"),
                        QStringLiteral("BLOB SIZE=8192"),        QStringLiteral("USER NAME="),
                        QStringLiteral("DEFAULT COMPANY=1")};
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFile::exists(path))
        return;
    cxLocalizer.loadFromFile(path, 1);
}

double TDataModule_Library::defaultCompany() const
{
    bool ok = false;
    // An absent parameter gives an empty text, which fails to convert and ends as 1. A written "0"
    // does convert and is returned as 0.
    const double company = Database1.param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    return ok ? company : 1;
}

void TDataModule_Library::Database1AfterConnect(const QString &connectionName) const
{
    db::SqlQuery q(connectionName);
    // 1. The application role. PostgreSQL grants a role to the logins that may take it,
    //    so no password travels; SQLite has no roles.
    if (q.dialect().engine() == db::Engine::PostgreSQL) {
        // The role comes first so that the routine calls below run with its privileges.
        q.setSql(QStringLiteral("SET ROLE kavro_user"));
        q.exec();
    }
    // 2. Session formats.
    q.setSql(q.dialect().callRoutine(QStringLiteral("KAVRO.SET_NLS_PARAMETERS")));
    q.exec();
    // 3. The session's company.
    q.setSql(q.dialect().callRoutine(QStringLiteral("KAVRO.PKG_KAVRO.SET_EMPRESA"), {QStringLiteral(":empresa")}));
    q.bind(QStringLiteral("empresa"), defaultCompany());
    q.exec();
}

void TDataModule_Library::SetEmpresa(double empresa) const
{
    db::SqlQuery q;
    q.setSql(q.dialect().callRoutine(QStringLiteral("KAVRO.PKG_KAVRO.SET_EMPRESA"), {QStringLiteral(":empresa")}));
    q.bind(QStringLiteral("empresa"), empresa).exec();
}

GridStyle TDataModule_Library::cxStyle(int number)
{
    const bool large = number >= 12;
    // Numbers from 12 up repeat the colours of 1 to 11 in the larger font: 12 maps to 1, 22 to 11,
    // and 23 wraps round to 1 again.
    const int base = large ? (number - 12) % 11 + 1 : number;
    GridStyle s{Qt::white, Qt::black, QFont(large ? QStringLiteral("Tahoma") : QStringLiteral("Verdana"), large ? 10 : 8)};
    switch (base) {
    case 2: s.background = QColor(0xF1F0ED); break;
    case 4: s.background = QColor(0xD4D0C8); break;
    case 5: s.background = Qt::gray; s.text = QColor(0xD4D0C8); break;
    case 6: s.background = QColor(0x3A6EA5); s.text = Qt::white; break;
    case 7: s.background = QColor(0xDEDEBC); break;
    case 8:
    case 11: s.background = QColor(0x0A246A); s.text = Qt::white; break;
    case 9: s.background = QColor(0xD4D0C8); break;
    case 10: s.text = QColor(0x0A246A); break;
    // Styles 1 and 3, and numbers without a case, keep the black on white set above.
    default: break;
    }
    return s;
}

} // namespace prodauto
