// estimar: the erosivity of each place read from standard input, one answer per line.

#include "Cli.h"
#include "ConsultaLocal.h"
#include "Excecoes.h"
#include "Fluxos.h"
#include "Localizacao.h"

#include <QList>
#include <QStringView>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

namespace {

// The altitude column: empty takes the altitude grid's value; a number of metres is
// rounded to whole metres.
std::optional<double> AltitudeDoCampo(QStringView campo)
{
    const QStringView t = campo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double valor = t.toString().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("Altitude: \"%1\" não é um número de metros.").arg(t.left(40)).toStdString());
    return valor;
}

QString MeiaLargura(const ResultadoLocal& r, bool exato)
{
    if (!r.meiaLargura90)
        return {};
    return exato ? QString::fromStdString(Exato(*r.meiaLargura90)) : FormataRelatorio(*r.meiaLargura90);
}

} // namespace

QString Numero(double valor, int casas, bool exato)
{
    return exato ? QString::fromStdString(Exato(valor)) : QString::number(valor, 'f', casas);
}

ColunasExtras ColunasPeriodo(const Opcoes& opcoes)
{
    ColunasExtras extras;
    extras.nomes = QStringLiteral(";periodo_inicio;periodo_fim;erosividade_periodo;fracao_ano;intervalo90_periodo");
    extras.quantas = 5;
    const bool exato = opcoes.exato;
    const auto [inicio, fim] = *opcoes.periodo;
    extras.valores = [=](const ResultadoLocal& r, const ValoresMensais& ei30) {
        const ErosividadePeriodo p = CalculaErosividadePeriodo(ei30, inicio, fim, r.meiaLargura90);
        return u';' + inicio.toString(Qt::ISODate) + u';' + fim.toString(Qt::ISODate) + u';' +
               (exato ? Numero(p.valor, 0, true) : FormataRelatorio(p.valor)) + u';' + Numero(p.fracaoAno, 4, exato) +
               u';' +
               (p.meiaLargura90 ? (exato ? Numero(*p.meiaLargura90, 0, true) : FormataRelatorio(*p.meiaLargura90))
                                : QString());
    };
    return extras;
}

int Estimar(const PastaDados& d, const Opcoes& opcoes, Saida& saida)
{
    if (!opcoes.periodo)
        return EstimaLugares(d, opcoes, saida, nullptr);
    const ColunasExtras extras = ColunasPeriodo(opcoes);
    return EstimaLugares(d, opcoes, saida, &extras);
}

int EstimaLugares(const PastaDados& d, const Opcoes& opcoes, Saida& saida, const ColunasExtras* extras)
{
    const bool exato = opcoes.exato;
    const std::unique_ptr<ConsultaLocal> consulta = d.Consulta();
    const QString vaziasExtras(extras ? extras->quantas : 0, u';');
    const QString vaziasMensais = opcoes.mensal ? QString(MesesDoAno, u';') : QString();
    Cabecalho(saida, QStringLiteral("latitude;longitude;altitude;erosividade;fonte;intervalo90;avisos"), opcoes,
              extras ? extras->nomes : QString());
    int resultado = Sucesso;
    Entrada entrada;
    std::string bruta;
    bool longa = false;
    bool primeira = true;
    while (entrada.Proxima(bruta, longa)) {
        std::string_view linha(bruta);
        if (primeira && linha.substr(0, 3) == "\xEF\xBB\xBF")
            linha.remove_prefix(3);
        primeira = false;
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        if (longa) {
            saida.Escreve(QStringLiteral(";;;;erro: linha com mais de %1 bytes;;").arg(Entrada::MaxLinha) +
                          vaziasMensais + vaziasExtras);
            saida.FimDeLinha();
            resultado = LinhaComErro;
            continue;
        }
        if (linha.empty())
            continue;

        const QString texto = QString::fromUtf8(linha.data(), static_cast<qsizetype>(linha.size()));
        const QList<QStringView> campos = QStringView(texto).split(u';');
        QString latitude = campos.value(0).toString();
        QString longitude = campos.value(1).toString();
        QString altitude = campos.value(2).toString();
        try {
            if (campos.size() < 2 || campos.size() > 3)
                throw Exception("A linha deve ter três campos separados por ponto e vírgula: latitude, longitude e "
                                "altitude (que pode ficar vazia).");
            const ResultadoLocal r = consulta->DosTextos(campos[0], campos[1], AltitudeDoCampo(campos.value(2)));
            // The line is written whole or not at all: a failure in the added columns
            // must not leave estimar's part of it behind the error.
            QString linhaSaida =
                r.txtLatitude + u';' + r.txtLongitude + u';' + QString::number(r.altitude) + u';' +
                (exato ? QString::fromStdString(Exato(r.valor)) : FormataRelatorio(r.valor)) +
                (r.fonte == FonteValor::Estacao ? QStringLiteral(";estacao;") : QStringLiteral(";rede;")) +
                MeiaLargura(r, exato) + u';' + r.avisos.join(QStringLiteral("; ")).replace(u';', u',');
            if (opcoes.mensal || extras) {
                const ValoresMensais ei30 = consulta->Mensal(r);
                if (opcoes.mensal)
                    linhaSaida += ColunasMensais(ei30, exato);
                if (extras)
                    linhaSaida += extras->valores(r, ei30);
            }
            saida.Escreve(linhaSaida);
        } catch (const std::exception& e) {
            if (!d.PodeEstimar())
                resultado = ErroDeUso;
            else if (resultado == Sucesso)
                resultado = LinhaComErro;
            saida.Escreve(latitude + u';' + longitude + u';' + altitude + QStringLiteral(";;erro: ") +
                          QString::fromUtf8(e.what()).replace(u';', u',') + QStringLiteral(";;") + vaziasMensais +
                          vaziasExtras);
        }
        saida.FimDeLinha();
    }
    return resultado;
}

} // namespace cli
