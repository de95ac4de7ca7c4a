// pluviar-treina: trains the erosivity network from a station table and writes the
// network files of the data folder.
//
//   pluviar-treina validar --estacoes TABELA.csv
//       leave-one-station-out over the evaluated stations for every size and penalty of
//       the grid; prints the figures of the best next to the two baselines.
//   pluviar-treina treinar --estacoes TABELA.csv --saida PASTA [--h1 N --h2 N --penalidade L]
//       trains on every station of the table and writes the eleven files into PASTA.

#include "ArquivosRede.h"
#include "Estacoes.h"
#include "Excecoes.h"
#include "ParametrosRede.h"
#include "Rede.h"
#include "Validacao.h"
#include "uConsulta.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

namespace {

// The grid that `validar` searches.
constexpr int kH1[] = {2, 3, 4, 6, 8};
constexpr int kH2[] = {2, 3, 4};
constexpr double kPenalidades[] = {0.01, 0.03, 0.1, 0.3, 1.0};

struct Dados {
    std::vector<Estacao> estacoes;
    std::vector<Entrada> entradas;
    std::vector<double> alvos;
};

Dados Carrega(const QString& arquivo)
{
    Dados d;
    d.estacoes = LeTabelaEstacoes(arquivo);
    for (const Estacao& e : d.estacoes) {
        d.entradas.push_back(EntradaRede(e));
        d.alvos.push_back(ErosividadeAnual(e.chuva));
    }
    return d;
}

// printf pads by bytes; names with accents are padded by characters here.
QByteArray Coluna(const QString& texto, int largura) { return texto.leftJustified(largura).toUtf8(); }

void Linha(const QString& nome, const Medidas& m)
{
    std::printf("%s %8.1f %8.1f %8.3f\n", Coluna(nome, 34).constData(), m.rmse, m.mape, m.r2);
}

int Validar(const Dados& d, const QString& uf, const OpcoesTreino& opcoes)
{
    std::vector<int> avaliadas;
    std::vector<double> observado;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        if (d.estacoes[i].uf == uf) {
            avaliadas.push_back(static_cast<int>(i));
            observado.push_back(d.alvos[i]);
        }
    if (avaliadas.size() < 2) {
        std::fprintf(stderr, "pluviar-treina: menos de duas estações com uf %s\n", qPrintable(uf));
        return 1;
    }
    std::printf("%zu estações na tabela, %zu avaliadas (uf %s), cada uma estimada pelas demais\n\n", d.estacoes.size(),
                avaliadas.size(), qPrintable(uf));
    std::printf("%-4s %-4s %-10s %8s %8s %8s\n", "H1", "H2", "penalidade", "RMSE", "MAPE%", "R2");

    std::vector<ResultadoLoo> resultados;
    std::vector<std::vector<double>> previstos;
    for (int h1 : kH1)
        for (int h2 : kH2)
            for (double lambda : kPenalidades) {
                const Hiperparametros h{h1, h2, lambda};
                previstos.push_back(LooRede(d.entradas, d.alvos, avaliadas, h, opcoes));
                const Medidas m = Mede(observado, previstos.back());
                std::printf("%-4d %-4d %-10g %8.1f %8.1f %8.3f\n", h1, h2, lambda, m.rmse, m.mape, m.r2);
                std::fflush(stdout);
                resultados.push_back({h, m});
            }
    const std::size_t escolhido = Escolhe(resultados);
    const Hiperparametros melhor = resultados[escolhido].h;
    const Medidas mMelhor = resultados[escolhido].m;
    const std::vector<double>& previstoMelhor = previstos[escolhido];
    std::printf("\nescolha: a penalidade de menor RMSE mediano entre os tamanhos, e nela o tamanho de menor RMSE\n");

    const std::vector<double> media = LooMedia(d.alvos, avaliadas);
    const std::vector<double> idw = LooIdw(d.estacoes, d.alvos, avaliadas);
    std::printf("\n%s %8s %8s %8s\n", Coluna(QStringLiteral("deixando uma estação de fora"), 34).constData(), "RMSE",
                "MAPE%", "R2");
    Linha(QStringLiteral("rede 3-%1-%2-1, penalidade %3").arg(melhor.h1).arg(melhor.h2).arg(melhor.penalidade),
          mMelhor);
    Linha(QStringLiteral("média das demais estações"), Mede(observado, media));
    Linha(QStringLiteral("inverso da distância ao quadrado"), Mede(observado, idw));

    std::printf("\n%s %8s %8s %8s %8s\n", Coluna(QStringLiteral("estação"), 30).constData(), "R", "rede", "média",
                "IDW");
    for (std::size_t n = 0; n < avaliadas.size(); ++n)
        std::printf("%s %8.0f %8.0f %8.0f %8.0f\n", Coluna(d.estacoes[avaliadas[n]].nome, 30).constData(), observado[n],
                    previstoMelhor[n], media[n], idw[n]);
    std::printf("\npara gravar: pluviar-treina treinar --h1 %d --h2 %d --penalidade %g ...\n", melhor.h1, melhor.h2,
                melhor.penalidade);
    return 0;
}

// Reads the written files back with the program's own loader and runs every station
// through its own query; returns the largest relative difference from the trainer's
// predictions.
double ConfereComAConsulta(const Dados& d, const Rede& r, const QString& pasta)
{
    ParametrosRede p;
    CarregaRede(p, pasta);                       // the altitude grid may be missing here: only the network counts
    const TBDErosividade::ListaEstacoes nenhuma; // so that every place is estimated
    TConsulta consulta;
    double maior = 0.0;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i) {
        const Estacao& e = d.estacoes[i];
        consulta.Calcula(nenhuma, TextoCoordenada(-e.latitude), TextoCoordenada(-e.longitude),
                         static_cast<std::int32_t>(d.entradas[i][2]), p.W1, p.W2, p.W3, p.b1, p.b2, p.b3, p.minp,
                         p.maxp, p.mint, p.maxt);
        const double proprio = r.Preve(d.entradas[i]);
        maior = std::max(maior, std::abs(consulta.Erosividade - proprio) / std::abs(proprio));
    }
    return maior;
}

int Treinar(const Dados& d, const Hiperparametros& h, const OpcoesTreino& opcoes, const QString& saida)
{
    const Rede r = Treina(d.entradas, d.alvos, h, opcoes);
    if (!QDir().mkpath(saida))
        throw EInOutError(("cannot create " + saida).toUtf8().toStdString());
    EscreveRede(r, d.alvos, saida);
    double maior = 0.0;
    for (std::size_t i = 0; i < d.alvos.size(); ++i)
        maior = std::max(maior, std::abs(r.Preve(d.entradas[i]) - d.alvos[i]));
    std::printf("rede 3-%d-%d-1, penalidade %g, %zu estações; maior erro de ajuste %.0f\n", h.h1, h.h2, h.penalidade,
                d.alvos.size(), maior);

    const double diferenca = ConfereComAConsulta(d, r, saida);
    if (!(diferenca < 1e-9)) {
        std::fprintf(stderr, "pluviar-treina: os arquivos gravados, lidos pelo programa, diferem do treino (%g)\n",
                     diferenca);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pluviar-treina"));

    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Treina a rede neural de erosividade a partir de uma tabela de estações.\n"
                       "  validar  validação cruzada deixando uma estação de fora; escolhe tamanhos e penalidade\n"
                       "  treinar  ajuste final com todas as estações; grava os onze arquivos da rede em --saida"));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("modo"), QStringLiteral("validar ou treinar"));
    const QCommandLineOption estacoes(QStringLiteral("estacoes"), QStringLiteral("Tabela de estações (CSV com ';')."),
                                      QStringLiteral("arquivo"));
    const QCommandLineOption saida(QStringLiteral("saida"), QStringLiteral("Pasta onde gravar os arquivos da rede."),
                                   QStringLiteral("pasta"));
    const QCommandLineOption uf(QStringLiteral("uf"), QStringLiteral("Estações avaliadas na validação (padrão SP)."),
                                QStringLiteral("uf"), QStringLiteral("SP"));
    const QCommandLineOption h1(QStringLiteral("h1"),
                                QStringLiteral("Neurônios da 1ª camada oculta (padrão %1).").arg(kRedePadrao.h1),
                                QStringLiteral("n"), QString::number(kRedePadrao.h1));
    const QCommandLineOption h2(QStringLiteral("h2"),
                                QStringLiteral("Neurônios da 2ª camada oculta (padrão %1).").arg(kRedePadrao.h2),
                                QStringLiteral("n"), QString::number(kRedePadrao.h2));
    const QCommandLineOption pen(
        QStringLiteral("penalidade"),
        QStringLiteral("Penalidade L2 sobre os pesos (padrão %1).").arg(kRedePadrao.penalidade),
        QStringLiteral("valor"), QString::number(kRedePadrao.penalidade));
    const QCommandLineOption semente(
        QStringLiteral("semente"),
        QStringLiteral("Semente dos pesos iniciais (padrão %1).").arg(OpcoesTreino{}.semente), QStringLiteral("n"),
        QString::number(OpcoesTreino{}.semente));
    const QCommandLineOption reinicios(
        QStringLiteral("reinicios"),
        QStringLiteral("Pontos de partida por treino (padrão %1).").arg(OpcoesTreino{}.reinicios), QStringLiteral("n"),
        QString::number(OpcoesTreino{}.reinicios));
    p.addOptions({estacoes, saida, uf, h1, h2, pen, semente, reinicios});
    p.process(app);

    const QStringList modo = p.positionalArguments();
    const bool validar = modo == QStringList{QStringLiteral("validar")};
    const bool treinar = modo == QStringList{QStringLiteral("treinar")};
    if ((!validar && !treinar) || !p.isSet(estacoes) || (treinar && !p.isSet(saida))) {
        std::fputs(qPrintable(p.helpText()), stderr);
        return 2;
    }

    bool ok[5];
    const Hiperparametros h{p.value(h1).toInt(&ok[0]), p.value(h2).toInt(&ok[1]), p.value(pen).toDouble(&ok[2])};
    OpcoesTreino opcoes;
    opcoes.semente = p.value(semente).toULongLong(&ok[3]);
    opcoes.reinicios = p.value(reinicios).toInt(&ok[4]);
    for (bool b : ok)
        if (!b) {
            std::fputs("pluviar-treina: valor numérico inválido\n", stderr);
            return 2;
        }

    try {
        const Dados d = Carrega(p.value(estacoes));
        return validar ? Validar(d, p.value(uf), opcoes) : Treinar(d, h, opcoes, p.value(saida));
    } catch (const Exception& e) {
        std::fprintf(stderr, "pluviar-treina: %s\n", e.what());
        return 1;
    }
}
