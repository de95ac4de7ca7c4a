// pluviar-treina: trains the erosivity network from a station table and writes the
// network files of the data folder.
//
//   pluviar-treina validar --estacoes TABELA.csv [--h1 N --h2 N --penalidade L]
//       leave-one-station-out over the evaluated stations for every size and penalty of
//       the grid (or for the setting given); prints the figures of the best, and of the
//       network with its correction, next to the two baselines.
//   pluviar-treina treinar --estacoes TABELA.csv --saida PASTA [--h1 N --h2 N --penalidade L]
//       trains on every station of the table and writes the eleven files of the network
//       and the model file into PASTA.
//
// --convencao dobrada trains the network of the folders without a model file (the
// coordinates as -DD + MM/60 + SS/3600), to reproduce or study them; treinar then writes
// the network alone.

#include "ArquivoModelo.h"
#include "ArquivosRede.h"
#include "Estacoes.h"
#include "Excecoes.h"
#include "Modelo.h"
#include "ModeloErosividade.h"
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
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// The grid that `validar` searches.
constexpr int kH1[] = {2, 3, 4, 6, 8};
constexpr int kH2[] = {2, 3, 4};
constexpr double kPenalidades[] = {0.01, 0.03, 0.1, 0.3, 1.0};

struct Dados {
    ConvencaoEntrada convencao = ConvencaoEntrada::Assinada;
    std::vector<Estacao> estacoes;
    std::vector<Entrada> entradas;
    std::vector<double> alvos;
};

Dados Carrega(const QString& arquivo, ConvencaoEntrada convencao)
{
    Dados d;
    d.convencao = convencao;
    d.estacoes = LeTabelaEstacoes(arquivo);
    for (const Estacao& e : d.estacoes) {
        d.entradas.push_back(EntradaRede(e, convencao));
        d.alvos.push_back(ErosividadeAnual(e.chuva));
    }
    return d;
}

std::vector<int> Avaliadas(const Dados& d, const QString& uf)
{
    std::vector<int> avaliadas;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        if (d.estacoes[i].uf == uf)
            avaliadas.push_back(static_cast<int>(i));
    return avaliadas;
}

std::vector<double> Erros(const std::vector<double>& previsto, const std::vector<double>& observado)
{
    std::vector<double> e;
    for (std::size_t i = 0; i < previsto.size(); ++i)
        e.push_back(previsto[i] - observado[i]);
    return e;
}

// printf pads by bytes; names with accents are padded by characters here.
QByteArray Coluna(const QString& texto, int largura) { return texto.leftJustified(largura).toUtf8(); }

void Linha(const QString& nome, const Medidas& m, double cobertura = -1.0)
{
    std::printf("%s %8.1f %8.1f %8.3f %8.1f", Coluna(nome, 34).constData(), m.rmse, m.mape, m.r2, m.vies);
    if (cobertura >= 0.0)
        std::printf(" %8.1f", cobertura);
    std::printf("\n");
}

int Validar(const Dados& d, const QString& uf, const OpcoesTreino& opcoes, const Hiperparametros* fixo)
{
    const std::vector<int> avaliadas = Avaliadas(d, uf);
    std::vector<double> observado;
    for (int k : avaliadas)
        observado.push_back(d.alvos[static_cast<std::size_t>(k)]);
    if (avaliadas.size() < 2) {
        std::fprintf(stderr, "pluviar-treina: menos de duas estações com uf %s\n", qPrintable(uf));
        return 1;
    }
    std::printf("%zu estações na tabela, %zu avaliadas (uf %s), cada uma estimada pelas demais\n\n", d.estacoes.size(),
                avaliadas.size(), qPrintable(uf));

    Hiperparametros melhor;
    if (fixo) {
        melhor = *fixo;
    } else {
        std::printf("%-4s %-4s %-10s %8s %8s %8s %8s %8s\n", "H1", "H2", "penalidade", "RMSE", "MAPE%", "R2",
                    "RMSE rede", "MAPE rede");
        std::vector<ResultadoLoo> resultados;
        for (int h1 : kH1)
            for (int h2 : kH2)
                for (double lambda : kPenalidades) {
                    const Hiperparametros h{h1, h2, lambda};
                    const LooModelo loo = DeixaUmaDeFora(d.estacoes, d.entradas, d.alvos, avaliadas, h, opcoes);
                    const Medidas m = Mede(observado, loo.modelo);
                    const Medidas mRede = Mede(observado, loo.rede);
                    std::printf("%-4d %-4d %-10g %8.1f %8.1f %8.3f %8.1f %8.1f\n", h1, h2, lambda, m.rmse, m.mape, m.r2,
                                mRede.rmse, mRede.mape);
                    std::fflush(stdout);
                    resultados.push_back({h, m});
                }
        melhor = resultados[Escolhe(resultados)].h;
        std::printf("\nescolha, pelo RMSE da rede com a correção: a penalidade de menor RMSE mediano entre os\n"
                    "tamanhos, e nela o tamanho de menor RMSE\n");
    }

    const LooModelo loo = DeixaUmaDeFora(d.estacoes, d.entradas, d.alvos, avaliadas, melhor, opcoes);
    const std::vector<double> erros = Erros(loo.modelo, observado);
    const double fator = FatorIncerteza(erros, loo.desvio);
    const double cobertura = CoberturaCruzada(erros, loo.desvio);
    const std::vector<double> media = LooMedia(d.alvos, avaliadas);
    const std::vector<double> idw = LooIdw(d.estacoes, d.alvos, avaliadas);
    std::printf("\n%s %8s %8s %8s %8s %8s\n", Coluna(QStringLiteral("deixando uma estação de fora"), 34).constData(),
                "RMSE", "MAPE%", "R2", "viés", "cob.90%");
    const QString nomeRede =
        QStringLiteral("rede 3-%1-%2-1, penalidade %3").arg(melhor.h1).arg(melhor.h2).arg(melhor.penalidade);
    Linha(nomeRede + QStringLiteral(" + correção"), Mede(observado, loo.modelo), cobertura);
    Linha(nomeRede, Mede(observado, loo.rede));
    Linha(QStringLiteral("média das demais estações"), Mede(observado, media));
    Linha(QStringLiteral("inverso da distância ao quadrado"), Mede(observado, idw));
    std::printf("\nfator de incerteza %.3f (percentil 90 de |erro| / desvio sobre 1,645); a cobertura acima calibra\n"
                "o fator sem a estação avaliada\n",
                fator);

    std::printf("\n%s %8s %8s %8s %8s %8s %8s\n", Coluna(QStringLiteral("estação"), 30).constData(), "R", "modelo",
                "±90%", "rede", "média", "IDW");
    for (std::size_t n = 0; n < avaliadas.size(); ++n)
        std::printf("%s %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f\n",
                    Coluna(d.estacoes[static_cast<std::size_t>(avaliadas[n])].nome, 30).constData(), observado[n],
                    loo.modelo[n], 1.6448536269514722 * fator * loo.desvio[n], loo.rede[n], media[n], idw[n]);
    std::printf("\npara gravar: pluviar-treina treinar --h1 %d --h2 %d --penalidade %g ...\n", melhor.h1, melhor.h2,
                melhor.penalidade);
    return 0;
}

// The eleven network files, read one by one: the trainer's output folder need not hold
// the rest of a data folder.
ParametrosRede LeRede(const QString& pasta)
{
    ParametrosRede p;
    const QDir d(pasta);
    for (auto [nome, matriz] :
         {std::pair{"W1.txt", &p.W1}, std::pair{"W2.txt", &p.W2}, std::pair{"W3.txt", &p.W3},
          std::pair{"b1.txt", &p.b1}, std::pair{"b2.txt", &p.b2}, std::pair{"b3.txt", &p.b3},
          std::pair{"tn.txt", &p.tn}, std::pair{"minp.txt", &p.minp}, std::pair{"maxp.txt", &p.maxp},
          std::pair{"mint.txt", &p.mint}, std::pair{"maxt.txt", &p.maxt}})
        LeMatriz(*matriz, d.filePath(QLatin1String(nome)));
    return p;
}

// Reads the written files back with the program's own loader and runs every station
// through its own query; returns the largest relative difference from the trainer's
// predictions.
double ConfereComAConsulta(const Dados& d, const Rede& r, const QString& pasta)
{
    const ParametrosRede p = LeRede(pasta);
    const BDErosividade::ListaEstacoes nenhuma; // so that every place is estimated
    RedeErosividade consulta;
    double maior = 0.0;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i) {
        const Estacao& e = d.estacoes[i];
        consulta.Calcula(nenhuma, TextoCoordenada(-e.latitude), TextoCoordenada(-e.longitude),
                         static_cast<std::int32_t>(d.entradas[i][2]), p.W1, p.W2, p.W3, p.b1, p.b2, p.b3, p.minp,
                         p.maxp, p.mint, p.maxt);
        const double proprio = r.Preve(d.entradas[i]);
        maior = std::max(maior, std::abs(consulta.erosividade - proprio) / std::abs(proprio));
    }
    return maior;
}

// Loads the written folder as the program does and estimates every station: the surface
// must pass through each one. Returns the largest relative difference.
double ConfereComOModelo(const Dados& d, const QString& pasta)
{
    ModeloErosividade modelo;
    modelo.Carrega(pasta, LeRede(pasta));
    double maior = modelo.TemModelo() ? 0.0 : 1.0;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i) {
        const Estacao& e = d.estacoes[i];
        const Estimativa est = modelo.Estima(SegundosDeArco(-e.latitude), SegundosDeArco(-e.longitude),
                                             static_cast<std::int32_t>(d.entradas[i][2]));
        maior = std::max(maior, std::abs(est.valor - d.alvos[i]) / d.alvos[i]);
    }
    return maior;
}

void GravaTexto(const QString& arquivo, const QByteArray& texto)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw EInOutError((arquivo + QStringLiteral(": ") + f.errorString()).toUtf8().toStdString());
}

int Treinar(const Dados& d, const Hiperparametros& h, const OpcoesTreino& opcoes, const QString& saida,
            const QString& uf, const QString& dataTreino)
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

    const QString arquivoModelo = QDir(saida).filePath(QLatin1String(kArquivoModelo));
    if (d.convencao == ConvencaoEntrada::Dobrada) {
        // A model file left from an earlier run would not fit this network.
        if (QFile::exists(arquivoModelo) && !QFile::remove(arquivoModelo))
            throw EInOutError(("cannot remove " + arquivoModelo).toUtf8().toStdString());
        const double diferenca = ConfereComAConsulta(d, r, saida);
        if (!(diferenca < 1e-9)) {
            std::fprintf(stderr, "pluviar-treina: os arquivos gravados, lidos pelo programa, diferem do treino (%g)\n",
                         diferenca);
            return 1;
        }
        return 0;
    }

    const std::vector<int> avaliadas = Avaliadas(d, uf);
    if (avaliadas.size() < 3)
        throw ERangeError(("fewer than three stations with uf " + uf).toUtf8().toStdString());
    std::vector<double> observado;
    for (int k : avaliadas)
        observado.push_back(d.alvos[static_cast<std::size_t>(k)]);
    const LooModelo loo = DeixaUmaDeFora(d.estacoes, d.entradas, d.alvos, avaliadas, h, opcoes);
    const double fator = FatorIncerteza(Erros(loo.modelo, observado), loo.desvio);
    const DadosModelo modelo = MontaModelo(d.estacoes, d.entradas, d.alvos, r, fator, dataTreino);
    GravaTexto(arquivoModelo, TextoArquivoModelo(modelo));
    std::printf("correção: patamar %.0f, alcance %g km, alcance em altitude %g m; fator de incerteza %.3f\n",
                modelo.correcao.variancia, modelo.correcao.alcanceKm, modelo.correcao.alcanceAltitudeM, fator);

    const double diferenca = ConfereComOModelo(d, saida);
    if (!(diferenca < 1e-6)) {
        std::fprintf(stderr, "pluviar-treina: o modelo gravado, lido pelo programa, não passa pelas estações (%g)\n",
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
                       "  treinar  ajuste final com todas as estações; grava os onze arquivos da rede e o\n"
                       "           arquivo de modelo em --saida"));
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
    const QCommandLineOption convencao(
        QStringLiteral("convencao"),
        QStringLiteral("Entrada das coordenadas na rede: assinada (padrão; com o arquivo de modelo) ou dobrada "
                       "(a das pastas sem arquivo de modelo; grava só a rede)."),
        QStringLiteral("convencao"), QStringLiteral("assinada"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Data de treino gravada no modelo, AAAA-MM-DD (padrão: hoje)."),
                                  QStringLiteral("data"), QDate::currentDate().toString(Qt::ISODate));
    p.addOptions({estacoes, saida, uf, h1, h2, pen, semente, reinicios, convencao, data});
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

    const QString textoConvencao = p.value(convencao);
    if (textoConvencao != QLatin1String("assinada") && textoConvencao != QLatin1String("dobrada")) {
        std::fputs("pluviar-treina: --convencao deve ser assinada ou dobrada\n", stderr);
        return 2;
    }
    if (!QDate::fromString(p.value(data), Qt::ISODate).isValid()) {
        std::fputs("pluviar-treina: --data deve ser AAAA-MM-DD\n", stderr);
        return 2;
    }
    const bool escolhido = p.isSet(h1) || p.isSet(h2) || p.isSet(pen);

    try {
        const Dados d =
            Carrega(p.value(estacoes), textoConvencao == QLatin1String("assinada") ? ConvencaoEntrada::Assinada
                                                                                   : ConvencaoEntrada::Dobrada);
        return validar ? Validar(d, p.value(uf), opcoes, escolhido ? &h : nullptr)
                       : Treinar(d, h, opcoes, p.value(saida), p.value(uf), p.value(data));
    } catch (const Exception& e) {
        std::fprintf(stderr, "pluviar-treina: %s\n", e.what());
        return 1;
    }
}
