// estimar: the erosivity of each place read from standard input, one answer per line.

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "location/ConsultaLocal.h"
#include "location/Localizacao.h"
#include "tools/cli/Cli.h"
#include "tools/cli/Fluxos.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace cli {

namespace {

QString DoCampo(std::string_view campo)
{
    return QString::fromUtf8(campo.data(), static_cast<qsizetype>(campo.size()));
}

bool TemAlgarismo(std::string_view campo)
{
    return std::any_of(campo.begin(), campo.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A line of input cut at its ";": with --id the identifier, then the place's fields.
struct LinhaLugar {
    std::string_view id;
    std::string_view campos[3];
    std::size_t numCampos = 0; // the place's fields, the identifier left out

    // A header: the place's columns, with no digit where either coordinate belongs.
    bool EhCabecalho() const
    {
        return numCampos >= 2 && numCampos <= 3 && !TemAlgarismo(campos[0]) && !TemAlgarismo(campos[1]);
    }
};

// Split on the bytes: ";" never occurs inside a UTF-8 sequence.
LinhaLugar DivideLinha(std::string_view linha, bool comId)
{
    LinhaLugar l;
    if (comId) {
        const std::size_t fim = linha.find(';');
        l.id = linha.substr(0, fim);
        if (fim == std::string_view::npos)
            return l;
        linha.remove_prefix(fim + 1);
    }
    for (std::size_t inicio = 0;; ++l.numCampos) {
        const std::size_t fim = linha.find(';', inicio);
        if (l.numCampos < 3)
            l.campos[l.numCampos] = linha.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio);
        if (fim == std::string_view::npos)
            return ++l.numCampos, l;
        inicio = fim + 1;
    }
}

// estimar's answer to one place, with a command's own columns.
class RespostaLugares {
public:
    RespostaLugares(const PastaDados& d, const Opcoes& opcoes, const ColunasExtras* extras)
        : opcoes_(opcoes), extras_(extras), consulta_(d),
          vazias_((opcoes.mensal ? QString(MesesDoAno, u';') : QString()) + QString(extras ? extras->quantas : 0, u';'))
    {
    }

    // Where the altitude came from follows the monthly and added columns; at a station's
    // place the surface's value and interval there close the line (empty elsewhere, where
    // the value already is the surface's).
    void EscreveCabecalho(Saida& saida) const
    {
        Cabecalho(saida,
                  (opcoes_.id ? QStringLiteral("id;") : QString()) +
                      QStringLiteral("latitude;longitude;altitude;erosividade;fonte;intervalo90;avisos"),
                  opcoes_,
                  (extras_ ? extras_->nomes : QString()) +
                      QStringLiteral(";origem_altitude;superficie;intervalo90_superficie"));
    }

    // The line is made whole before any of it is written: a failure in the added columns
    // must not leave estimar's part of it behind the error.
    void Escreve(const LinhaLugar& lugar, std::string& linha) const
    {
        if (lugar.numCampos < 2 || lugar.numCampos > 3)
            throw Exception(opcoes_.id ? "A linha deve ter quatro campos separados por ponto e vírgula: identificador, "
                                         "latitude, longitude e altitude (que pode ficar vazia)."
                                       : "A linha deve ter três campos separados por ponto e vírgula: latitude, "
                                         "longitude e altitude (que pode ficar vazia).");
        // Read on the bytes: a line that fails quotes them back as texts.
        const ResultadoLocal r =
            consulta_.DosTextos(lugar.campos[0], lugar.campos[1], AltitudeDoTexto(lugar.campos[2]));
        linha.clear();
        if (opcoes_.id) {
            EscreveTexto(linha, Campo(DoCampo(lugar.id)));
            linha.push_back(';');
        }
        EscreveTexto(linha, r.txtLatitude);
        linha.push_back(';');
        EscreveTexto(linha, r.txtLongitude);
        linha.push_back(';');
        EscreveInteiro(linha, r.altitude);
        linha.push_back(';');
        Numero(linha, r.valor);
        linha.append(r.fonte == FonteValor::Estacao ? ";estacao;" : r.comEstacoesUsuario ? ";rede+usuario;" : ";rede;");
        if (r.meiaLargura90)
            Numero(linha, *r.meiaLargura90);
        linha.push_back(';');
        if (!r.avisos.isEmpty())
            EscreveTexto(linha, r.avisos.join(QStringLiteral("; ")).replace(u';', u','));
        if (opcoes_.mensal || extras_) {
            const ValoresMensais ei30 = consulta_.Mensal(r);
            if (opcoes_.mensal)
                EscreveColunasMensais(linha, ei30, opcoes_.exato);
            if (extras_)
                EscreveTexto(linha, extras_->valores(r, ei30));
        }
        linha.push_back(';');
        EscreveTexto(linha, CodigoOrigemAltitude(r.origemAltitude));
        linha.push_back(';');
        if (r.superficieNaEstacao)
            Numero(linha, r.superficieNaEstacao->valor);
        linha.push_back(';');
        if (r.superficieNaEstacao && r.superficieNaEstacao->meiaLargura90)
            Numero(linha, *r.superficieNaEstacao->meiaLargura90);
    }

    // The texts as read, the message, and every other column empty.
    QString LinhaDeErro(const LinhaLugar& lugar, QString mensagem) const
    {
        return (opcoes_.id ? Campo(DoCampo(lugar.id)) + u';' : QString()) + Campo(DoCampo(lugar.campos[0])) + u';' +
               Campo(DoCampo(lugar.campos[1])) + u';' + Campo(DoCampo(lugar.campos[2])) + QStringLiteral(";;erro: ") +
               TextoParaMensagem(mensagem.replace(u';', u','), MaxMensagem) + QStringLiteral(";;") + vazias_ +
               QStringLiteral(";;;");
    }

private:
    void Numero(std::string& linha, double valor) const
    {
        if (opcoes_.exato)
            EscreveExato(linha, valor);
        else
            EscreveRelatorio(linha, valor);
    }

    const Opcoes& opcoes_;
    const ColunasExtras* extras_;
    const ConsultaLocal consulta_;
    const QString vazias_;
};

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

int ExecutaEstimar(const Opcoes& opcoes)
{
    PastaDados d;
    CarregaPasta(d, opcoes, PartesParaLugares(opcoes.mensal || opcoes.periodo));
    return EscreveNaSaida([&](Saida& saida) { return Estimar(d, opcoes, saida); });
}

int EstimaLugares(const PastaDados& d, const Opcoes& opcoes, Saida& saida, const ColunasExtras* extras)
{
    const RespostaLugares resposta(d, opcoes, extras);
    resposta.EscreveCabecalho(saida);
    // A person at a terminal is told what to type; a pipe or a file is read in silence.
    if (EntradaEhTerminal())
        Erro(opcoes.id
                 ? QStringLiteral("escreva um lugar por linha, id;latitude;longitude;altitude (a altitude pode "
                                  "ficar vazia), e termine com Ctrl+D.")
                 : QStringLiteral("escreva um lugar por linha, latitude;longitude;altitude (a altitude pode ficar "
                                  "vazia), e termine com Ctrl+D."));
    int resultado = Sucesso;
    // The answers so far go out whenever the next line has not arrived yet.
    Entrada entrada([&saida] { saida.Descarrega(); });
    std::string bruta;
    std::string linhaSaida;
    bool longa = false;
    bool primeira = true;
    bool antesDaPrimeiraLinha = true;
    while (entrada.Proxima(bruta, longa)) {
        std::string_view linha(bruta);
        if (primeira && linha.substr(0, 3) == "\xEF\xBB\xBF")
            linha.remove_prefix(3);
        primeira = false;
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        if (!longa && linha.empty())
            continue;
        const LinhaLugar lugar = longa ? LinhaLugar{} : DivideLinha(linha, opcoes.id);
        // A header names the columns where the first place's coordinates would be.
        if (std::exchange(antesDaPrimeiraLinha, false) && !longa && lugar.EhCabecalho())
            continue;
        try {
            if (longa)
                throw Exception(QStringLiteral("linha com mais de %1 bytes").arg(Entrada::MaxLinha).toStdString());
            resposta.Escreve(lugar, linhaSaida);
            saida.Escreve(linhaSaida);
        } catch (const std::exception& e) {
            if (!d.PodeEstimar() && !longa)
                resultado = ErroDeUso;
            else if (resultado == Sucesso)
                resultado = LinhaComErro;
            saida.Escreve(resposta.LinhaDeErro(lugar, QString::fromUtf8(e.what())));
        }
        saida.FimDeLinha();
    }
    return resultado;
}

} // namespace cli
