// chuva: a rain record read as it comes, its storms, EI30 per year and month, R with its
// 90 % interval, and, where the record's place is known, the map's estimate there. The
// summary goes out as "name: value" lines; --eventos writes every storm to a CSV.

#include "Cli.h"
#include "ComparacaoChuva.h"
#include "ErosividadeChuva.h"
#include "Excecoes.h"
#include "Fluxos.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

namespace cli {

namespace {

QString Num(double v, int casas) { return QString::number(v, 'f', casas); }

void Linha(Saida& saida, const char* nome, const QString& valor)
{
    saida.Escreve(std::string_view(nome));
    saida.Escreve(std::string_view(": "));
    saida.Escreve(valor);
    saida.FimDeLinha();
}

// The storms' CSV, written as they close: the whole record is never held.
class ArquivoEventos {
public:
    explicit ArquivoEventos(const QString& caminho) : arquivo_(caminho)
    {
        if (!arquivo_.open(QIODevice::WriteOnly))
            Falhou();
        Escreve(QByteArray(CabecalhoEventosCsv) + '\n');
    }
    void Evento(const Tempestade& t) { Escreve(LinhaEventoCsv(t) + '\n'); }
    void Conclui()
    {
        if (!arquivo_.commit())
            Falhou();
    }

private:
    void Escreve(const QByteArray& b)
    {
        if (arquivo_.write(b) != b.size())
            Falhou();
    }
    [[noreturn]] void Falhou() const
    {
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                              .arg(QDir::toNativeSeparators(arquivo_.fileName()), arquivo_.errorString())
                              .toStdString());
    }
    QSaveFile arquivo_;
};

} // namespace

int ChuvaDoRegistro(const PastaDados& d, const QString& falhaPasta, const Opcoes& opcoes, Saida& saida)
{
    const OpcoesChuva& o = opcoes.chuva;
    std::optional<ArquivoEventos> eventos;
    if (!o.eventos.isEmpty())
        eventos.emplace(o.eventos);
    const ResultadoChuva r = AnalisaRegistro(o.arquivo, o.leitura, o.criterios, [&](const Tempestade& t) {
        if (eventos)
            eventos->Evento(t);
    });
    if (eventos)
        eventos->Conclui();

    const CriteriosChuva& c = o.criterios;
    const char* formatos[] = {"auto", "serie", "inmet", "basculas"};
    Linha(saida, "formato", QString::fromLatin1(formatos[static_cast<int>(r.info.formato)]));
    Linha(saida, "intervalo_min", r.info.intervaloS > 0 ? QString::number(r.info.intervaloS / 60) : QString());
    Linha(saida, "aproximado", r.aproximado ? QStringLiteral("1") : QStringLiteral("0"));
    Linha(saida, "separacao_h", Num(c.separacaoH, 2));
    Linha(saida, "separacao_mm", Num(c.separacaoMm, 2));
    Linha(saida, "minimo_mm", Num(c.minimoMm, 2));
    Linha(saida, "minimo_15min_mm", Num(c.minimo15Mm, 2));
    const char* equacoes[] = {"brown-foster", "mcgregor", "wischmeier-smith"};
    Linha(saida, "energia", QString::fromLatin1(equacoes[static_cast<int>(c.energia)]));
    Linha(saida, "falhas_max_pct", Num(c.falhasMaxPorcento, 1));
    if (!r.info.estacao.nome.isEmpty() || !r.info.estacao.codigo.isEmpty())
        Linha(saida, "estacao", Campo(r.info.estacao.nome) + u';' + Campo(r.info.estacao.codigo));
    Linha(saida, "inicio", TextoDataHora(r.primeiro));
    Linha(saida, "fim", TextoDataHora(r.ultimo));
    Linha(saida, "tempestades", QString::number(r.tempestades));
    Linha(saida, "erosivas", QString::number(r.erosivas));
    Linha(saida, "tempestades_com_falha", QString::number(r.tempestadesComFalha));
    for (const AnoChuva& a : r.anos) {
        Linha(saida, "ano",
              QStringLiteral(
                  "%1;chuva_mm=%2;erosivas=%3;ei30=%4;falhas_pct=%5;maior_sem_linha_h=%6;incluido=%7;motivo=%8")
                  .arg(a.ano)
                  .arg(Num(a.chuvaMm, 1))
                  .arg(a.erosivas)
                  .arg(Num(a.ei30, 1), Num(a.falhaPorcento, 2), Num(double(a.maiorSemLinhaS) / 3600.0, 1))
                  .arg(a.incluido ? 1 : 0)
                  .arg(a.motivo));
        if (opcoes.mensal) {
            for (std::size_t m = 0; m < 12; ++m)
                Linha(saida, "ano_mes",
                      QStringLiteral("%1-%2;chuva_mm=%3;erosivas=%4;ei30=%5")
                          .arg(a.ano)
                          .arg(m + 1, 2, 10, QLatin1Char('0'))
                          .arg(Num(a.chuvaMes[m], 1))
                          .arg(a.erosivasMes[m])
                          .arg(Num(a.ei30Mes[m], 1)));
        }
    }
    Linha(saida, "anos_completos", QString::number(r.anosCompletos));
    Linha(saida, "r", r.r ? Num(*r.r, 1) : QString());
    Linha(saida, "intervalo90", r.meiaLargura90 ? Num(*r.meiaLargura90, 1) : QString());
    Linha(saida, "intervalo90_metodo", QStringLiteral("t de Student com n-1 graus de liberdade sobre as somas anuais"));
    if (opcoes.mensal && r.r) {
        for (std::size_t m = 0; m < 12; ++m)
            Linha(saida, "mes",
                  QStringLiteral("%1;ei30_medio=%2;fracao_r=%3")
                      .arg(m + 1, 2, 10, QLatin1Char('0'))
                      .arg(Num(r.ei30MedioMes[m], 1), Num(r.fracaoMes[m], 4)));
    }

    std::optional<LugarRegistro> lugar;
    if (o.latitude && o.longitude)
        lugar = LugarRegistro{*o.latitude, *o.longitude, o.altitude};
    else if (r.info.estacao.latitude && r.info.estacao.longitude)
        lugar = LugarRegistro{*r.info.estacao.latitude, *r.info.estacao.longitude,
                              o.altitude ? o.altitude : r.info.estacao.altitude};
    if (lugar) {
        Linha(saida, "lugar",
              Num(lugar->latitude, 6) + u';' + Num(lugar->longitude, 6) + u';' +
                  (lugar->altitude ? Num(*lugar->altitude, 1) : QString()));
        QString falha = falhaPasta;
        if (falha.isEmpty() && !r.r)
            falha = QStringLiteral("o registro não tem fator R");
        if (falha.isEmpty()) {
            try {
                const ConsultaLocal consulta(d);
                const ComparacaoMapa cmp = ComparaComMapa(consulta, *lugar, *r.r);
                Linha(saida, "mapa_r", Num(cmp.local.valor, 1));
                Linha(saida, "mapa_intervalo90",
                      cmp.local.meiaLargura90 ? Num(*cmp.local.meiaLargura90, 1) : QString());
                Linha(saida, "diferenca_pct", Num(cmp.diferencaPorcento, 1));
                Linha(saida, "dentro_intervalo_mapa",
                      cmp.dentro ? (*cmp.dentro ? QStringLiteral("1") : QStringLiteral("0")) : QString());
            } catch (const std::exception& e) {
                falha = QString::fromUtf8(e.what());
            }
        }
        if (!falha.isEmpty())
            Linha(saida, "mapa_falha", Campo(falha));
    }
    for (const QString& aviso : r.avisos)
        Linha(saida, "aviso", aviso);
    if (r.aproximado && eventos)
        Erro(QStringLiteral("aviso: dados horários; os valores de %1 são aproximados.").arg(o.eventos));
    return Sucesso;
}

} // namespace cli
