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

QString DoCampo(std::string_view campo)
{
    return QString::fromUtf8(campo.data(), static_cast<qsizetype>(campo.size()));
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
    const ConsultaLocal consulta(d);
    const QString vaziasExtras(extras ? extras->quantas : 0, u';');
    const QString vaziasMensais = opcoes.mensal ? QString(MesesDoAno, u';') : QString();
    // Where the altitude came from follows the monthly and added columns; at a station's
    // place the surface's value and interval there close the line (empty elsewhere, where
    // the value already is the surface's).
    Cabecalho(saida, QStringLiteral("latitude;longitude;altitude;erosividade;fonte;intervalo90;avisos"), opcoes,
              (extras ? extras->nomes : QString()) +
                  QStringLiteral(";origem_altitude;superficie;intervalo90_superficie"));
    int resultado = Sucesso;
    // The answers so far go out whenever the next line has not arrived yet.
    Entrada entrada([&saida] { saida.Descarrega(); });
    std::string bruta;
    std::string linhaSaida;
    bool longa = false;
    bool primeira = true;
    const auto numero = [&](double valor) {
        if (exato)
            EscreveExato(linhaSaida, valor);
        else
            EscreveRelatorio(linhaSaida, valor);
    };
    while (entrada.Proxima(bruta, longa)) {
        std::string_view linha(bruta);
        if (primeira && linha.substr(0, 3) == "\xEF\xBB\xBF")
            linha.remove_prefix(3);
        primeira = false;
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        if (longa) {
            saida.Escreve(QStringLiteral(";;;;erro: linha com mais de %1 bytes;;").arg(Entrada::MaxLinha) +
                          vaziasMensais + vaziasExtras + QStringLiteral(";;;"));
            saida.FimDeLinha();
            resultado = LinhaComErro;
            continue;
        }
        if (linha.empty())
            continue;

        // The fields, split on the bytes: ";" never occurs inside a UTF-8 sequence.
        std::string_view campos[3];
        std::size_t numCampos = 0;
        for (std::size_t inicio = 0;; ++numCampos) {
            const std::size_t fim = linha.find(';', inicio);
            if (numCampos < 3)
                campos[numCampos] = linha.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio);
            if (fim == std::string_view::npos) {
                ++numCampos;
                break;
            }
            inicio = fim + 1;
        }
        try {
            if (numCampos < 2 || numCampos > 3)
                throw Exception("A linha deve ter três campos separados por ponto e vírgula: latitude, longitude e "
                                "altitude (que pode "
                                "ficar vazia).");
            // Read on the bytes: a line that fails quotes them back as texts below.
            const ResultadoLocal r = consulta.DosTextos(campos[0], campos[1], AltitudeDoTexto(campos[2]));
            // The line is written whole or not at all: a failure in the added columns
            // must not leave estimar's part of it behind the error.
            linhaSaida.clear();
            EscreveTexto(linhaSaida, r.txtLatitude);
            linhaSaida.push_back(';');
            EscreveTexto(linhaSaida, r.txtLongitude);
            linhaSaida.push_back(';');
            EscreveInteiro(linhaSaida, r.altitude);
            linhaSaida.push_back(';');
            numero(r.valor);
            linhaSaida.append(r.fonte == FonteValor::Estacao ? ";estacao;"
                              : r.comEstacoesUsuario         ? ";rede+usuario;"
                                                             : ";rede;");
            if (r.meiaLargura90)
                numero(*r.meiaLargura90);
            linhaSaida.push_back(';');
            if (!r.avisos.isEmpty())
                EscreveTexto(linhaSaida, r.avisos.join(QStringLiteral("; ")).replace(u';', u','));
            if (opcoes.mensal || extras) {
                const ValoresMensais ei30 = consulta.Mensal(r);
                if (opcoes.mensal)
                    EscreveColunasMensais(linhaSaida, ei30, exato);
                if (extras)
                    EscreveTexto(linhaSaida, extras->valores(r, ei30));
            }
            linhaSaida.push_back(';');
            EscreveTexto(linhaSaida, CodigoOrigemAltitude(r.origemAltitude));
            linhaSaida.push_back(';');
            if (r.superficieNaEstacao)
                numero(r.superficieNaEstacao->valor);
            linhaSaida.push_back(';');
            if (r.superficieNaEstacao && r.superficieNaEstacao->meiaLargura90)
                numero(*r.superficieNaEstacao->meiaLargura90);
            saida.Escreve(linhaSaida);
        } catch (const std::exception& e) {
            if (!d.PodeEstimar())
                resultado = ErroDeUso;
            else if (resultado == Sucesso)
                resultado = LinhaComErro;
            saida.Escreve(Campo(DoCampo(campos[0])) + u';' + Campo(DoCampo(campos[1])) + u';' +
                          Campo(DoCampo(campos[2])) + QStringLiteral(";;erro: ") +
                          TextoParaMensagem(QString::fromUtf8(e.what()).replace(u';', u','), MaxMensagem) +
                          QStringLiteral(";;") + vaziasMensais + vaziasExtras + QStringLiteral(";;;"));
        }
        saida.FimDeLinha();
    }
    return resultado;
}

} // namespace cli
