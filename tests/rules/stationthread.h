#pragma once

// A reading thread of a station without its screen, for the suites that drive the package
// rules directly on the demo plant.

#include "peripherals/peripheralparameters.h"
#include "rules/configuracaoperifericos.h"
#include "station/stationstatements.h"
#include "station/tthreadleitura.h"

#include <memory>

namespace prodauto::test {

inline const QString DemoWorkstation = QStringLiteral("ESTACAO-DEMO");

// The thread for `line` with the form rows it copies at creation: the line's company row,
// the company's parameters, the line's first process and the workstation's peripheral
// parameters.
inline std::unique_ptr<station::TThreadLeitura> stationFor(int line)
{
    auto thread = std::make_unique<station::TThreadLeitura>(nullptr, station::ReadingThreadParts{}, nullptr);
    station::StationFormCopy &form = thread->form();
    form.Q_Empresa.setSql(station::statements::Q_Empresa(form.Q_Empresa.dialect()));
    form.Q_Empresa.exec();
    while (!form.Q_Empresa.atEnd() && form.Q_Empresa.toInt(QStringLiteral("id_linha_producao")) != line)
        form.Q_Empresa.next();
    if (form.Q_Empresa.atEnd())
        qFatal("line %d is not among the user's lines", line);
    const QVariant empresa = form.Q_Empresa.value(QStringLiteral("codigo_empresa"));
    form.Q_Parametros.setSql(station::statements::Q_Parametros(form.Q_Parametros.dialect()));
    form.Q_Parametros.bind(QStringLiteral("codigo_empresa"), empresa).exec();
    form.Q_Processo.setSql(station::statements::Q_Processo());
    form.Q_Processo.bind(QStringLiteral("id_linha_producao"), line).exec();
    form.Q_ParametrosProducao.setSql(peripherals::peripheralParametersStatement());
    form.Q_ParametrosProducao.bind(QStringLiteral("codigo_empresa"), empresa)
        .bind(QStringLiteral("nome_estacao"), DemoWorkstation)
        .bind(QStringLiteral("item_balanca"), 0)
        .exec();
    form.edtestacao = DemoWorkstation;
    thread->vEsteira = form.Q_Empresa.toString(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT"));
    return thread;
}

// The thread as the validation stage leaves it before the order lookup: line, company,
// process type and origin of `line`.
inline void placeOnLine(station::TThreadLeitura &thread, int line)
{
    thread.vLinhaProducao = line;
    thread.Q_LinhaProducao.setSql(rules::statements::Q_LinhaProducao(thread.Q_LinhaProducao.dialect()));
    thread.Q_LinhaProducao.bind(QStringLiteral("id_linha_producao"), line).exec();
    thread.vEmpresa = thread.Q_LinhaProducao.toDouble(QStringLiteral("codigo_empresa"));
    thread.Operacao = thread.Q_LinhaProducao.toString(QStringLiteral("tipo_processo"));
    thread.v_origem = thread.Operacao;
    thread.Origem = thread.Operacao == QLatin1String("D") ? QStringLiteral("P") : thread.Operacao;
}

} // namespace prodauto::test
