#pragma once

#include "languagedispatcher.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace prodauto {

// The database component of the module: the name "Data_Base" resolves to the connection
// the host handed over, and its parameter list is the host's (NAME=VALUE lines).
struct TDatabase
{
    QString databaseName = QStringLiteral("Data_Base");
    QString driverName = QStringLiteral("ORACLE");
    QStringList params;
    // Value of one parameter of the list; empty when absent.
    QString param(const QString &name) const;
};

// Texts of the grid pack loaded from "traducaodevexpress.ini" beside the executable.
class TcxLocalizer
{
public:
    bool active() const { return m_active; }
    void loadFromFile(const QString &path, int language);
    QString text(const QString &key, const QString &fallback) const;

private:
    bool m_active = false;
    QHash<QString, QString> m_texts;
};

// One style of the grid style repository.
struct GridStyle
{
    QColor background;
    QColor text;
    QFont font;
};

// The module's one shared container: database component, language dispatcher, grid
// localizer and grid styles.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    TsiLangDispatcher *siLangDispatcher_Main = nullptr;  // owned as a child
    TDatabase Database1;
    TcxLocalizer cxLocalizer;

    // Loads the grid pack's translations when the file exists beside the executable.
    void DataModuleCreate();
    // Prepares a session just connected (or adopted): application role, session formats,
    // the company of the "DEFAULT COMPANY" parameter.
    void Database1AfterConnect(const QString &connectionName) const;
    // Sets the session's company.
    void SetEmpresa(double empresa) const;

    // cxStyle1 ... cxStyle23.
    static GridStyle cxStyle(int number);

    // The company of the "DEFAULT COMPANY" parameter: 1 when absent or not numeric.
    double defaultCompany() const;
};

// The data module singleton; null before the module starts and after it exits.
extern QPointer<TDataModule_Library> DataModule_Library;

} // namespace prodauto
