/*
 * Loads the peripheral settings of a station from the database into one TParametrizacaoPeriferico
 * and hands the weight-reading part of them to a TBalanca. CarregarParametrizacaoPeriferico binds
 * station, company and scale item to the statement, then fills the struct column by column through
 * ParameterRow, which does the conversions. configurarBalancaGenerica works on the struct
 * afterwards and does not touch the database. Statement and loader are tied by column names alone,
 * so an alias changed in one has to be changed in the other.
 */
#include "peripheralparameters.h"
#include "scaleparser.h"

#include "platform/db/sqlquery.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace prodauto::peripherals {

namespace {

// Reads the columns of the parameters' row with the conversions each field takes.
class ParameterRow
{
public:
    // Keeps a reference, not a copy: the query must outlive this object, and each read goes to the
    // query itself.
    explicit ParameterRow(const db::SqlQuery &query)
        : m_query(query)
    {
    }

    QString text(const QString &column) const { return m_query.toString(column); }
    // Upper-cased with the default locale, so names and codes compare the same however they were
    // typed in the database.
    QString upper(const QString &column) const { return QLocale().toUpper(text(column)); }
    // Empty text gives an empty string, so a missing character needs no special case.
    QString firstCharacter(const QString &column) const { return text(column).left(1); }
    double floating(const QString &column) const { return m_query.toDouble(column); }
    // Goes through the rounding of whole, so 1.2 counts as one while 0.5 (rounded to 0) and 1.5
    // (rounded to 2) do not.
    bool isOne(const QString &column) const { return whole(column) == 1; }

    // A whole number, rounded to the nearest and ties to even (2.5 gives 2).
    qint32 whole(const QString &column) const
    {
        // nearbyint follows the current floating-point rounding mode; ties to even is the default
        // one, and 3.5 gives 4.
        const double value = std::nearbyint(floating(column));
        // NaN and the infinities have no integer value, and converting them would be undefined, so
        // they read as 0.
        if (!std::isfinite(value))
            return 0;
        constexpr double low = std::numeric_limits<qint32>::min();
        constexpr double high = std::numeric_limits<qint32>::max();
        // Bounded before the cast, because converting a double outside the range is undefined:
        // 3000000000 gives 2147483647. Both limits are exact as doubles.
        return qint32(qBound(low, value, high));
    }
    // For columns whose values lie between -32768 and 32767; the bounds applied in whole are those
    // of 32 bits.
    qint16 small(const QString &column) const { return qint16(whole(column)); }

    TParidadePeriferico parity(const QString &column) const { return parityFromText(text(column)); }
    TControleFluxo flow(const QString &column) const { return flowControlFromText(text(column)); }

private:
    const db::SqlQuery &m_query;
};

} // namespace

// One row joins three levels: P is the station, PBI one of its scale items and B the scale model
// of that item. COALESCE takes the item's value first and falls back to the station's, or for some
// columns to the model's. Only NULL falls through, so an item that stores 0 overrides the station.
// Columns listed with PBI alone have no fallback and are NULL when the station has no item.
QString peripheralParametersStatement()
{
    // With ITEM_BALANCA other than 0 the row must belong to that very item, so an unknown item
    // gives no row at all. With 0 the item marked PADRAO = 1 is taken. COALESCE(PBI.PADRAO, 1)
    // also accepts an item without a mark and, thanks to the left joins, a station without items.
    // The statement sets no order, so it counts on one default item per station.
    return QStringLiteral(R"(SELECT /*ROTINASBALANCA*/
       COALESCE(PBI.ARMAZENA_BUFFER, P.ARMAZENA_BUFFER) AS ARMAZENA_BUFFER,
       COALESCE(PBI.BITS_DADOS, P.BITS_DADOS) AS BITS_DADOS,
       COALESCE(PBI.BITS_PARADA, P.BITS_PARADA) AS BITS_PARADA,
       COALESCE(PBI.BITS_SEGUNDOS, P.BITS_SEGUNDOS) AS BITS_SEGUNDOS,
       COALESCE(PBI.CARACTER_ESTAB, P.CARACTER_ESTAB) AS CARACTER_ESTAB,
       COALESCE(PBI.CARACTER_ZERADA, P.CARACTER_ZERADA) AS CARACTER_ZERADA,
       COALESCE(PBI.CONTROLE_FLUXO, P.CONTROLE_FLUXO) AS CONTROLE_FLUXO,
       COALESCE(PBI.FIM_STRING, P.FIM_STRING) AS FIM_STRING,
       COALESCE(PBI.INICIO_STRING, P.INICIO_STRING) AS INICIO_STRING,
       COALESCE(PBI.INTERVALO_PESO, P.INTERVALO_PESO) AS INTERVALO_PESO,
       COALESCE(PBI.MASCARA_STRING_PESO, P.MASCARA_STRING_PESO) AS MASCARA_STRING_PESO,
       COALESCE(PBI.NUMERO_DECIMAIS, P.NUMERO_DECIMAIS) AS NUMERO_DECIMAIS,
       COALESCE(PBI.PARIDADE, P.PARIDADE) AS PARIDADE,
       COALESCE(PBI.PORTA, P.PORTA) AS PORTA,
       COALESCE(PBI.POSICOES_ESTAB, P.POSICOES_ESTAB) AS POSICOES_ESTAB,
       COALESCE(PBI.POSICOES_PESO, P.POSICOES_PESO) AS POSICOES_PESO,
       COALESCE(PBI.QUANTIDADE_VERIFICACAO_PESO, P.QUANTIDADE_VERIFICACAO_PESO) AS QUANTIDADE_VERIFICACAO_PESO,
       COALESCE(PBI.SLEEP, P.SLEEP) AS SLEEP,
       COALESCE(PBI.TAMANHO_STRING, P.TAMANHO_STRING) AS TAMANHO_STRING,
       COALESCE(PBI.UTILIZA_ESTABILIZACAO_BALANCA, P.UTILIZA_ESTABILIZACAO_BALANCA) AS UTILIZA_ESTABILIZACAO_BALANCA,
       COALESCE(PBI.VARIACAO_VERIFICACAO_PESO, P.VARIACAO_VERIFICACAO_PESO) AS VARIACAO_VERIFICACAO_PESO,
       COALESCE(B.NOME_MODELO_BALANCA, P.BALANCA) AS NOME_MODELO_BALANCA,
       COALESCE(B.ROTINA, 'G') AS ROTINA,
       COALESCE(PBI.FORMA_ENVIO_PESO, B.FORMA_ENVIO_PESO) AS FORMA_ENVIO_PESO,
       COALESCE(PBI.POSICAO_INICIO_SEQ_PESAGEM, B.POSICAO_INICIO_SEQ_PESAGEM) AS POSICAO_INICIO_SEQ_PESAGEM,
       COALESCE(PBI.TAMANHO_SEQ_PESAGEM, B.TAMANHO_SEQ_PESAGEM) AS TAMANHO_SEQ_PESAGEM,
       COALESCE(PBI.TAMANHO_BUFFER, 0) AS TAMANHO_BUFFER,
       PBI.COMANDO_LEITURA_BALANCA,
       PBI.PROTOCOLO_CAPTURA_PESO,
       PBI.COMUNICACAO,
       PBI.ID_PARAMETRO_BALANCA_ITEM,
       PBI.DETECTAR_PORTA_SERIAL,
       PBI.IP,
       PBI.IP_PORTA,
       P.ID_PARAMETRO_BALANCA,
       P.UTILIZA_ESTABILIZACAO_BALANCAO,
       P.USA_SPOOL_IMPRESSAO_ETIQUETA,
       P.TERMINAL_SEM_PORTA_SERIAL,
       P.TROCAR_PROD_BALANCA_ZERADA,
       P.PORTA_IMPRESSORA_1,
       P.PORTA_IMPRESSORA_2,
       P.TERMINAL_DIF,
       P.UTILIZA_RFID,
       P.PORTA_LEITOR,
       P.TIPO_LEITOR,
       P.STRING_INICIO_LEITOR,
       P.STRING_FIM_LEITOR,
       P.BITS_SEGUNDOS_LEITOR,
       P.BITS_DADOS_LEITOR,
       P.BITS_PARADA_LEITOR,
       P.PARIDADE_LEITOR,
       P.CONTROLE_FLUXO_LEITOR,
       P.ENVIAR_FEEDBACK_LEITOR_SERIAL,
       P.ATIVA_LEITOR_2,
       P.PORTA_LEITOR_2,
       P.TIPO_LEITOR_2,
       P.STRING_INICIO_LEITOR_2,
       P.STRING_FIM_LEITOR_2,
       P.BITS_SEGUNDOS_LEITOR_2,
       P.BITS_DADOS_LEITOR_2,
       P.BITS_PARADA_LEITOR_2,
       P.PARIDADE_LEITOR_2,
       P.CONTROLE_FLUXO_LEITOR_2,
       P.ENV_FEEDBACK_LEITOR_SERIAL_2,
       P.PORTA_LEITOR_PH,
       P.TIPO_LEITOR_PH,
       P.BITS_SEGUNDOS_LEITOR_PH,
       P.BITS_DADOS_LEITOR_PH,
       P.BITS_PARADA_LEITOR_PH,
       P.PARIDADE_LEITOR_PH,
       P.CONTROLE_FLUXO_LEITOR_PH,
       P.UTILIZA_LEITOR_PH,
       P.STRING_INICIO_LEITOR_PH,
       P.STRING_FIM_LEITOR_PH,
       P.TAMANHO_MEDICAO_PH,
       P.POSICAO_INICIO_MEDICAO_PH,
       P.NUMERO_DECIMAIS_MEDICAO_PH,
       P.EQUIP_CLAS_CONFIRMACAO_AUTO,
       P.EQUIP_CLAS_CARC_INI_STR,
       P.EQUIP_CLAS_CARC_FIM_STR,
       P.EQUIP_CLAS_PORTA,
       P.EQUIP_CLAS_BITS_SEGUNDOS,
       P.EQUIP_CLAS_BITS_DADOS,
       P.EQUIP_CLAS_PARIDADE,
       P.EQUIP_CLAS_BITS_PARADA,
       P.EQUIP_CLAS_CONTROLE_FLUXO,
       P.EQUIP_CLAS_INICIO_TOUCINHO,
       P.EQUIP_CLAS_TAMANHO_TOUCINHO,
       P.EQUIP_CLAS_INICIO_LOMBO,
       P.EQUIP_CLAS_TAMANHO_LOMBO,
       P.EQUIP_CLAS_INICIO_PCM,
       P.EQUIP_CLAS_TAMANHO_PCM
  FROM KAVRO_PCP.PARAMETRO_BALANCA P
  LEFT JOIN KAVRO_PCP.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA
  LEFT JOIN KAVRO_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA
 WHERE P.ESTACAO = :NOME_ESTACAO
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND ((:ITEM_BALANCA <> 0 AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA)
     OR (:ITEM_BALANCA = 0 AND COALESCE(PBI.PADRAO, 1) = 1)))");
}

// Returns the struct as constructed when no row matches. Parametrizado is set only once a row is
// found, so callers should look at it before they use the other fields.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(qint32 CodigoEmpresa, const QString &NomeEstacao,
                                                           qint32 IdParametroBalancaItem)
{
    TParametrizacaoPeriferico p;

    db::SqlQuery q(QStringLiteral("Data_Base"), peripheralParametersStatement());
    // ITEM_BALANCA stands three times in the statement and is bound once, by name. Its value 0
    // asks for the station's default item.
    q.bind(QStringLiteral("NOME_ESTACAO"), NomeEstacao)
        .bind(QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa)
        .bind(QStringLiteral("ITEM_BALANCA"), IdParametroBalancaItem)
        .exec();
    if (q.isEmpty())
        return p;

    // Declared after q and therefore destroyed before it, which keeps the reference inside valid.
    const ParameterRow r(q);
    p.Parametrizado = true;
    p.ArmazenaBuffer = r.isOne(QStringLiteral("ARMAZENA_BUFFER"));
    p.Balanca = r.upper(QStringLiteral("NOME_MODELO_BALANCA"));
    // The statement supplies 'G' when the item has no model or the model names no routine, so a
    // NULL does not arrive here.
    p.TipoRotinaBalanca = r.upper(QStringLiteral("ROTINA"));
    p.PortaComunicacao = r.upper(QStringLiteral("PORTA"));
    p.TempoEspera = r.whole(QStringLiteral("SLEEP"));
    p.CaracterEstab = r.firstCharacter(QStringLiteral("CARACTER_ESTAB"));
    // The field and its column differ in name: CaracterOsc is filled from CARACTER_ZERADA.
    p.CaracterOsc = r.firstCharacter(QStringLiteral("CARACTER_ZERADA"));
    p.MascaraStringPeso = r.text(QStringLiteral("MASCARA_STRING_PESO"));
    p.UtilizaEstabilizacaoBalanca = r.whole(QStringLiteral("UTILIZA_ESTABILIZACAO_BALANCA"));
    // A column of its own, one letter longer than the one above. This one comes from the station
    // row only, while the other can be overridden by the scale item.
    p.UtilizaEstabilizacaoBalancao = r.whole(QStringLiteral("UTILIZA_ESTABILIZACAO_BALANCAO"));
    p.TamanhoBuffer = r.whole(QStringLiteral("TAMANHO_BUFFER"));
    p.TamanhoString = r.whole(QStringLiteral("TAMANHO_STRING"));
    p.NumeroDecimais = r.whole(QStringLiteral("NUMERO_DECIMAIS"));
    // Start and end are numbers for the scale, whereas the readers below take theirs as text.
    p.CaracterInicio = r.whole(QStringLiteral("INICIO_STRING"));
    p.CaracterFim = r.whole(QStringLiteral("FIM_STRING"));
    p.PosicoesInicioPeso = r.whole(QStringLiteral("POSICOES_PESO"));
    p.PosicoesInicioEstab = r.whole(QStringLiteral("POSICOES_ESTAB"));
    p.QuantidadeVerificacaoPeso = r.whole(QStringLiteral("QUANTIDADE_VERIFICACAO_PESO"));
    p.VariacaoVerificacaoPeso = r.whole(QStringLiteral("VARIACAO_VERIFICACAO_PESO"));
    p.BitsSegundos = r.whole(QStringLiteral("BITS_SEGUNDOS"));
    p.BitsDados = r.whole(QStringLiteral("BITS_DADOS"));
    // Kept as a floating value so that 1.5 stop bits survive; whole would turn them into 2.
    p.BitsParada = r.floating(QStringLiteral("BITS_PARADA"));
    p.Paridade = r.parity(QStringLiteral("PARIDADE"));
    p.ControleFluxo = r.flow(QStringLiteral("CONTROLE_FLUXO"));
    p.IntervaloPeso = r.whole(QStringLiteral("INTERVALO_PESO"));

    // Reader settings come from the station row alone, so they are the same whichever scale item
    // was asked for.
    p.PortaComunicacaoLeitor = r.upper(QStringLiteral("PORTA_LEITOR"));
    p.TipoLeitor = r.text(QStringLiteral("TIPO_LEITOR"));
    p.StringInicioLeitor = r.text(QStringLiteral("STRING_INICIO_LEITOR"));
    p.StringFimLeitor = r.text(QStringLiteral("STRING_FIM_LEITOR"));
    p.BitsSegundosLeitor = r.whole(QStringLiteral("BITS_SEGUNDOS_LEITOR"));
    p.BitsDadosLeitor = r.whole(QStringLiteral("BITS_DADOS_LEITOR"));
    p.BitsParadaLeitor = r.floating(QStringLiteral("BITS_PARADA_LEITOR"));
    p.ParidadeLeitor = r.parity(QStringLiteral("PARIDADE_LEITOR"));
    p.ControleFluxoLeitor = r.flow(QStringLiteral("CONTROLE_FLUXO_LEITOR"));
    p.EnviarFeedBackLeitorSerial = r.whole(QStringLiteral("ENVIAR_FEEDBACK_LEITOR_SERIAL"));
    // These three belong to the scale although they stand among the reader fields. They come from
    // the item or else from its model, with no fallback to the station.
    p.FormaEnvioPeso = r.whole(QStringLiteral("FORMA_ENVIO_PESO"));
    p.PosicaoInicioIndicadorPesagem = r.whole(QStringLiteral("POSICAO_INICIO_SEQ_PESAGEM"));
    p.TamanhoIndicadorPesagem = r.whole(QStringLiteral("TAMANHO_SEQ_PESAGEM"));

    // The second reader repeats the first field by field, from columns ending in _2; a setting
    // added to one usually needs its twin here and in the statement.
    p.AtivaLeitor2 = r.whole(QStringLiteral("ATIVA_LEITOR_2"));
    p.PortaComunicacaoLeitor2 = r.upper(QStringLiteral("PORTA_LEITOR_2"));
    p.TipoLeitor2 = r.text(QStringLiteral("TIPO_LEITOR_2"));
    p.StringInicioLeitor2 = r.text(QStringLiteral("STRING_INICIO_LEITOR_2"));
    p.StringFimLeitor2 = r.text(QStringLiteral("STRING_FIM_LEITOR_2"));
    p.BitsSegundosLeitor2 = r.whole(QStringLiteral("BITS_SEGUNDOS_LEITOR_2"));
    p.BitsDadosLeitor2 = r.whole(QStringLiteral("BITS_DADOS_LEITOR_2"));
    p.BitsParadaLeitor2 = r.floating(QStringLiteral("BITS_PARADA_LEITOR_2"));
    p.ParidadeLeitor2 = r.parity(QStringLiteral("PARIDADE_LEITOR_2"));
    p.ControleFluxoLeitor2 = r.flow(QStringLiteral("CONTROLE_FLUXO_LEITOR_2"));
    // The column begins with ENV_ here and with ENVIAR_ for the first reader; the text has to
    // match the statement exactly.
    p.EnviarFeedBackLeitorSerial2 = r.whole(QStringLiteral("ENV_FEEDBACK_LEITOR_SERIAL_2"));

    p.PortaComunicacaoLeitorPH = r.upper(QStringLiteral("PORTA_LEITOR_PH"));
    p.TipoLeitorPH = r.text(QStringLiteral("TIPO_LEITOR_PH"));
    p.BitsSegundosLeitorPH = r.whole(QStringLiteral("BITS_SEGUNDOS_LEITOR_PH"));
    p.BitsDadosLeitorPH = r.whole(QStringLiteral("BITS_DADOS_LEITOR_PH"));
    p.BitsParadaLeitorPH = r.floating(QStringLiteral("BITS_PARADA_LEITOR_PH"));
    p.ParidadeLeitorPH = r.parity(QStringLiteral("PARIDADE_LEITOR_PH"));
    p.ControleFluxoLeitorPH = r.flow(QStringLiteral("CONTROLE_FLUXO_LEITOR_PH"));
    p.TerminalPossuiLeitorPH = r.whole(QStringLiteral("UTILIZA_LEITOR_PH"));
    p.StringInicioLeitorPH = r.text(QStringLiteral("STRING_INICIO_LEITOR_PH"));
    p.StringFimLeitorPH = r.text(QStringLiteral("STRING_FIM_LEITOR_PH"));
    // Length, start and decimals of the measurement are stored as read; nothing here checks them
    // against each other or against the text they will be applied to.
    p.TamanhoMedicaoPH = r.whole(QStringLiteral("TAMANHO_MEDICAO_PH"));
    p.PosicaoInicioMedicaoPH = r.whole(QStringLiteral("POSICAO_INICIO_MEDICAO_PH"));
    p.NumeroDecimaisMedicaoPH = r.whole(QStringLiteral("NUMERO_DECIMAIS_MEDICAO_PH"));

    // True for 1 only, whereas the two settings after it keep their number.
    p.UsaSpoolImpressaoEtiqueta = r.isOne(QStringLiteral("USA_SPOOL_IMPRESSAO_ETIQUETA"));
    p.TerminalSemPortaSerial = r.whole(QStringLiteral("TERMINAL_SEM_PORTA_SERIAL"));
    p.utilizaRFID = r.whole(QStringLiteral("UTILIZA_RFID"));

    // This group also comes from the station row alone and does not change with the scale item.
    p.EquipClasConfirmacaoAuto = r.isOne(QStringLiteral("EQUIP_CLAS_CONFIRMACAO_AUTO"));
    p.EquipClasCarcIniStr = r.text(QStringLiteral("EQUIP_CLAS_CARC_INI_STR"));
    p.EquipClasCarcFimStr = r.text(QStringLiteral("EQUIP_CLAS_CARC_FIM_STR"));
    p.EquipClasPortaComunicacao = r.upper(QStringLiteral("EQUIP_CLAS_PORTA"));
    p.EquipClasBitsSegundos = r.whole(QStringLiteral("EQUIP_CLAS_BITS_SEGUNDOS"));
    p.EquipClasBitsDados = r.whole(QStringLiteral("EQUIP_CLAS_BITS_DADOS"));
    p.EquipClasBitsParada = r.whole(QStringLiteral("EQUIP_CLAS_BITS_PARADA"));
    p.EquipClasParidade = r.parity(QStringLiteral("EQUIP_CLAS_PARIDADE"));
    p.EquipClasControleFluxo = r.flow(QStringLiteral("EQUIP_CLAS_CONTROLE_FLUXO"));
    // Each measurement has a start and a length, read as 16-bit numbers.
    p.PosicaoInicialToucinho = r.small(QStringLiteral("EQUIP_CLAS_INICIO_TOUCINHO"));
    p.TamanhoToucinho = r.small(QStringLiteral("EQUIP_CLAS_TAMANHO_TOUCINHO"));
    p.PosicaoInicialLombo = r.small(QStringLiteral("EQUIP_CLAS_INICIO_LOMBO"));
    p.TamanhoLombo = r.small(QStringLiteral("EQUIP_CLAS_TAMANHO_LOMBO"));
    // The column names say PCM where the fields say CarneMagra.
    p.PosicaoCarneMagra = r.small(QStringLiteral("EQUIP_CLAS_INICIO_PCM"));
    p.TamanhoCarneMagra = r.small(QStringLiteral("EQUIP_CLAS_TAMANHO_PCM"));

    p.ComandoLeituraPrix = r.small(QStringLiteral("COMANDO_LEITURA_BALANCA"));
    // PROTOCOLO_CAPTURA_PESO fills two fields, this one and protocoloCapturaPeso below.
    // configurarBalancaGenerica looks at this one, so a change to either read should keep the two
    // equal.
    p.protocoloBalancaPrix = r.small(QStringLiteral("PROTOCOLO_CAPTURA_PESO"));
    p.trocarProdBalancaZerada = r.small(QStringLiteral("TROCAR_PROD_BALANCA_ZERADA"));
    p.protocoloCapturaPeso = r.small(QStringLiteral("PROTOCOLO_CAPTURA_PESO"));
    p.portaImpressora1 = r.text(QStringLiteral("PORTA_IMPRESSORA_1"));
    p.portaImpressora2 = r.text(QStringLiteral("PORTA_IMPRESSORA_2"));
    // Connection type, address and port exist on the scale item only. Without an item these
    // columns are NULL, and the station offers no substitute.
    p.balancaComunicacao = r.text(QStringLiteral("COMUNICACAO"));
    p.balancaIP = r.text(QStringLiteral("IP"));
    p.balancaIpPorta = r.whole(QStringLiteral("IP_PORTA"));
    p.terminalDIF = r.small(QStringLiteral("TERMINAL_DIF"));
    p.detectar_porta_serial = r.small(QStringLiteral("DETECTAR_PORTA_SERIAL"));
    // Identifiers are read as doubles, which hold whole numbers exactly up to 2^53, so they are
    // not cut to the 32 bits of whole. The item's identifier is NULL when the station has no item.
    p.id_parametro_balanca_item = r.floating(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"));
    p.id_parametro_balanca = r.floating(QStringLiteral("ID_PARAMETRO_BALANCA"));
    return p;
}

// Copies only what is needed to take a weight out of received text; port, speed and address are
// left to others. p has to be loaded first, since Parametrizado is not looked at here and default
// values would be copied like any others.
void configurarBalancaGenerica(TBalanca &b, const TParametrizacaoPeriferico &p)
{
    b.setPosicaoCaracterEstabilizacao(qint16(p.PosicoesInicioEstab));
    b.setCaracterPesoEstavel(p.CaracterEstab);
    b.setPosicaoInicioPeso(qint16(p.PosicoesInicioPeso));
    // The length of the weight comes from TAMANHO_STRING, so that column sizes the weight field
    // here.
    b.setTamanhoPeso(qint16(p.TamanhoString));
    b.setCasasDecimaisPeso(qint16(p.NumeroDecimais));
    b.setUtilizaEstabilizacaoBalanca(qint16(p.UtilizaEstabilizacaoBalanca));
    b.setQuantidadeVerificacoesPeso(qint16(p.QuantidadeVerificacaoPeso));
    // Only the value 1 selects this protocol; any other number, 0 included, turns it off.
    b.setUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    // The statement gives 0 when the item sets no size or there is no item.
    b.setTamanhoBuffer(qint16(p.TamanhoBuffer));
    // Passed on as the number read from INICIO_STRING, not as text.
    b.setCaracterInicioString(p.CaracterInicio);
}

} // namespace prodauto::peripherals
