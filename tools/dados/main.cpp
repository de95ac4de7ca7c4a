// pluviar-dados: the steps of the data-folder rebuild that need more than the GIS tools.
// Run by reconstroi.sh; each step reads its sources and writes one product.
//
//   pluviar-dados contorno SEGMENTOS BASE      outline text -> BASE.shp/.shx/.dbf
//   pluviar-dados vizinhos OESTE LESTE SUL NORTE BASE CODIGO=SEGMENTOS...
//                                              the regions around the state, clipped to
//                                              the box -> BASE.shp/.shx/.dbf
//   pluviar-dados grade NUMEROS SAIDA          resampled grid -> text matrix
//   pluviar-dados ersp ESTACOES MUNICIPIOS PASTA
//                                              stations + municipalities -> PASTA/ERSP.bin
//                                              (PASTA must already hold sp_lim)
//   pluviar-dados mensal ESTACOES SAIDA        stations' monthly EI30 -> SAIDA (mensal.txt)
//   pluviar-dados validar-mensal MENSAL [UF]   leave-one-station-out error of the monthly
//                                              shares of the stations of UF (default SP)
//   pluviar-dados relevo PASTA                 PASTA/sp_alt.txt and the radius of PASTA's model
//                                              -> PASTA/sp_alt.bin (location/RelevoDerivado.h)
//   pluviar-dados manifesto PASTA              every file of PASTA -> PASTA/manifesto.txt
//                                              (the rebuild's last step)

#include "common/Coordenada.h"
#include "tools/dados/FontesDados.h"
#include "tools/dados/ValidacaoMensal.h"

#include "common/Excecoes.h"
#include "estimation/ArquivoModelo.h"
#include "location/Localizacao.h"
#include "location/ManifestoPasta.h"
#include "location/RelevoDerivado.h"
#include "map/ContornoMapa.h"
#include "map/TransformacaoMapa.h"
#include "tools/treina/Estacoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {

// Progress and warnings go to stderr, leaving stdout to the report that Imprime writes for
// validar-mensal.
void Diz(const QString& texto) { std::fprintf(stderr, "%s\n", texto.toUtf8().constData()); }

// Keeps the rings that reach the accepted rectangle and reports each dropped one with its
// longitude and latitude extent. The kept rings are written as a single outline named São Paulo.
int Contorno(const QString& segmentos, const QString& base)
{
    const std::vector<Anel> todos = LeSegmentosContorno(segmentos);
    std::vector<Anel> aneis;
    std::size_t vertices = 0;
    for (const Anel& a : todos) {
        if (AnelForaDosLimites(a)) {
            // LeSegmentosContorno rejects segments of fewer than three points, so both
            // minmax_element results can be dereferenced.
            const auto [x0, x1] = std::minmax_element(a.x.begin(), a.x.end());
            const auto [y0, y1] = std::minmax_element(a.y.begin(), a.y.end());
            Diz(QStringLiteral("contorno: anel de %1 vértices fora dos limites deixado de lado (%2..%3, %4..%5)")
                    .arg(a.x.size())
                    .arg(*x0)
                    .arg(*x1)
                    .arg(*y0)
                    .arg(*y1));
            continue;
        }
        vertices += a.x.size();
        aneis.push_back(a);
    }
    GravaContorno(aneis, base, QStringLiteral("São Paulo"));
    Diz(QStringLiteral("contorno: %1 anéis, %2 vértices").arg(aneis.size()).arg(vertices));
    return 0;
}

// Takes the whole argument list: a[2]..a[5] are west, east, south and north, a[6] is the output
// base, and each argument from a[7] on is one CODIGO=SEGMENTOS pair. main calls it only with at
// least eight arguments, so there is at least one region.
int Vizinhos(const QStringList& a)
{
    CaixaGraus caixa;
    // Pointers to the four fields let one loop parse them in command-line order.
    double* limites[] = {&caixa.oeste, &caixa.leste, &caixa.sul, &caixa.norte};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *limites[i] = a[2 + i].toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("vizinhos: '%1' is not a number").arg(a[2 + i]).toStdString());
    }
    std::vector<RegiaoContorno> regioes;
    std::size_t vertices = 0, comAneis = 0;
    for (qsizetype i = 7; i < a.size(); ++i) {
        const qsizetype igual = a[i].indexOf(u'=');
        // indexOf gives −1 without '=' and 0 for an empty code, and both are refused.
        // "BR.MG=mg.txt" splits into code "BR.MG" and path "mg.txt".
        if (igual < 1)
            throw EConvertError(QStringLiteral("vizinhos: '%1' is not CODIGO=SEGMENTOS").arg(a[i]).toStdString());
        RegiaoContorno r{a[i].first(igual), LeSegmentosContorno(a[i].sliced(igual + 1))};
        for (const Anel& anel : r.aneis)
            vertices += anel.x.size();
        // A region with no rings is still passed on; GravaVizinhos writes records only for regions
        // that have rings, and comAneis counts those.
        if (r.aneis.empty())
            Diz(QStringLiteral("vizinhos: %1 fora da caixa, deixado de lado").arg(r.codigo));
        else
            ++comAneis;
        regioes.push_back(std::move(r));
    }
    GravaVizinhos(regioes, caixa, a[6]);
    Diz(QStringLiteral("vizinhos: %1 regiões, %2 vértices").arg(comAneis).arg(vertices));
    return 0;
}

// Defaults to the state's grid; TextoGrade throws when the numbers read do not fill exactly linhas
// × colunas.
int Grade(const QString& numeros, const QString& saida, int linhas = linhasGrade, int colunas = colunasGrade)
{
    GravaArquivo(saida, TextoGrade(LeNumeros(numeros), linhas, colunas));
    Diz(QStringLiteral("grade: %1 x %2").arg(linhas).arg(colunas));
    return 0;
}

// The relief beyond the state, for the training stations' regional altitude alone: the
// state's grid widened by `extra` rows and columns on every side, at its own spacing.
int GradeEstendida(const QString& numeros, const QString& saida)
{
    // 592 + 2·206 = 1004 rows and 969 + 2·214 = 1397 columns.
    return Grade(numeros, saida, linhasGrade + 2 * linhasExtraEstendida, colunasGrade + 2 * colunasExtraEstendida);
}

// Builds ERSP.bin from the state's stations and every municipality in the table. A place outside
// the rectangular bounds aborts the step before anything is written; one inside the bounds but off
// the loaded outline is only reported and kept.
int Ersp(const QString& tabela, const QString& tabelaMunicipios, const QString& pasta)
{
    // Every place must lie inside the bounds; the outline test, which the list does not
    // run, only reports the seats and stations that fall off the outline at its scale.
    ContornoMapa mapa;
    // The folder's outline is loaded here so that DentroDoEstado can be asked below.
    if (!mapa.AbrePasta(pasta))
        throw EInOutError(QStringLiteral("%1: cannot be read").arg(pasta).toStdString());
    mapa.CarregaContorno();
    auto dentro = [&](const QString& lat, const QString& lon, bool* noContorno) {
        // The test parses the coordinate texts just built, so it checks the values that will be
        // stored rather than the doubles they came from.
        const double graus[2] = {GrausDoTexto(lat), GrausDoTexto(lon)};
        // On a bounds failure noContorno is left untouched, and the caller throws.
        if (!LimitesSaoPaulo.LatitudeDentro(graus[0]) || !LimitesSaoPaulo.LongitudeDentro(graus[1]))
            return false;
        *noContorno = mapa.DentroDoEstado(Arredonda(TransformacaoSaoPaulo.x(graus[1])),
                                          Arredonda(TransformacaoSaoPaulo.y(graus[0])));
        return true;
    };

    std::vector<RegistroEstacao> estacoes;
    for (const Estacao& e : LeTabelaEstacoes(tabela)) {
        // Only SP stations go into the database file; Mensal writes the stations of every state.
        if (e.uf != u"SP")
            continue;
        // R comes from the trainer's own ErosividadeDaEstacao. AltitudeInteira rounds the altitude
        // and throws for a value beyond 16 bits.
        RegistroEstacao r{e.nome, ErosividadeDaEstacao(e), AltitudeInteira(e.altitude), TextoCoordenada(-e.latitude),
                          TextoCoordenada(-e.longitude)};
        bool noContorno = false;
        if (!dentro(r.latitude, r.longitude, &noContorno))
            throw ERangeError(QStringLiteral("station %1 lies outside the state's bounds").arg(e.nome).toStdString());
        // Coastal stations may fall just off the outline at its scale: they are real, keep them.
        if (!noContorno)
            Diz(QStringLiteral("ersp: estação %1 (%2 %3) fora do contorno nesta escala; mantida")
                    .arg(r.nome, r.latitude, r.longitude));
        estacoes.push_back(std::move(r));
    }

    std::vector<RegistroLocalidade> localidades;
    // Municipalities are not filtered by state: every row of the table must fall inside the
    // bounds.
    for (const Municipio& m : LeMunicipios(tabelaMunicipios)) {
        RegistroLocalidade r{m.nome, TextoCoordenada(-m.latitude), TextoCoordenada(-m.longitude)};
        bool noContorno = false;
        if (!dentro(r.latitude, r.longitude, &noContorno))
            throw ERangeError(
                QStringLiteral("municipality %1 lies outside the state's bounds").arg(m.nome).toStdString());
        if (!noContorno)
            Diz(QStringLiteral("ersp: sede de %1 (%2 %3) fora do contorno nesta escala; mantida")
                    .arg(r.nome, r.latitude, r.longitude));
        localidades.push_back(std::move(r));
    }

    // MontaERSP writes records in the order given, so this sort sets the order of the lists. The
    // sort runs after both loops, so the warnings above follow the tables' own order.
    OrdenaPorNome(estacoes);
    OrdenaPorNome(localidades);
    GravaArquivo(QDir(pasta).filePath(QStringLiteral("ERSP.bin")), MontaERSP(estacoes, localidades));
    Diz(QStringLiteral("ersp: %1 estações, %2 localidades").arg(estacoes.size()).arg(localidades.size()));
    return 0;
}

int Mensal(const QString& tabela, const QString& saida)
{
    // Every station of the table, whatever its state, goes into mensal.txt.
    const std::vector<Estacao> estacoes = LeTabelaEstacoes(tabela);
    GravaArquivo(saida, TextoMensal(estacoes));
    Diz(QStringLiteral("mensal: %1 estações").arg(estacoes.size()));
    return 0;
}

void Imprime(const QString& texto) { std::printf("%s\n", texto.toUtf8().constData()); }

// Loads the monthly file and takes the stations of uf, in file order, with their observed shares.
// It prints each method's leave-one-out errors, then a per-station table for the program's method.
// LooFracoes returns predictions in that same order, so index i of observadas, avaliadas and every
// prediction vector refers to one station.
int ValidarMensal(const QString& arquivo, const QString& uf)
{
    static const char* const meses[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                          "jul", "ago", "set", "out", "nov", "dez"};
    DistribuicaoMensal distribuicao;
    distribuicao.Carrega(arquivo);
    const std::vector<EstacaoMensal>& estacoes = distribuicao.Estacoes();
    // Pointers into the distribution's vector, which stays unchanged for the rest of the function.
    std::vector<const EstacaoMensal*> avaliadas;
    std::vector<ValoresMensais> observadas;
    for (const EstacaoMensal& e : estacoes)
        if (e.uf == uf) {
            avaliadas.push_back(&e);
            observadas.push_back(e.Fracoes());
        }

    // The program's method comes first so that doPrograma is filled before the per-station table
    // reads it.
    const std::pair<MetodoFracoes, const char*> metodos[] = {
        {MetodoFracoes::DistanciaInversa, "inverso da distância ao quadrado (o do programa)"},
        {MetodoFracoes::MediaDoEstado, "média das outras estações do estado"},
        {MetodoFracoes::EstacaoMaisProxima, "estação mais próxima"}};
    Imprime(QStringLiteral("Frações mensais deixando de fora cada uma das %1 estações de %2 "
                           "(erros em pontos percentuais; faixa nominal de 90 %):")
                .arg(avaliadas.size())
                .arg(uf));
    const auto porMes = [](const ValoresMensais& valores) {
        QStringList textos;
        for (double v : valores)
            textos << QString::number(v, 'f', 2);
        return textos.join(u' ');
    };
    std::vector<FaixaMensal> doPrograma;
    for (const auto& [metodo, nome] : metodos) {
        // Throws ERangeError, ending the run with status 1, when uf has fewer than two stations.
        const std::vector<FaixaMensal> previstas = LooFracoes(estacoes, uf, metodo);
        if (metodo == MetodoFracoes::DistanciaInversa)
            doPrograma = previstas;
        const ErroFracoes e = MedeFracoes(observadas, previstas);
        // Coverage means nothing for the nearest station, whose band is its prediction, so a dash
        // is printed instead.
        Imprime(QStringLiteral("  %1: erro absoluto médio %2, pior mês %3 (%4), máximo %5; RMSE %6; cobertura %7\n"
                               "    erro absoluto por mês: %8\n    viés por mês: %9")
                    .arg(QString::fromUtf8(nome))
                    .arg(e.medio, 0, 'f', 2)
                    .arg(QString::fromLatin1(meses[e.piorMes]))
                    .arg(e.porMes[e.piorMes], 0, 'f', 2)
                    .arg(e.maximo, 0, 'f', 2)
                    .arg(e.rmse, 0, 'f', 2)
                    .arg(TemFaixa(metodo) ? QStringLiteral("%1 %").arg(e.cobertura, 0, 'f', 1) : QStringLiteral("—"))
                    .arg(porMes(e.porMes), porMes(e.vies)));
    }
    Imprime(QStringLiteral("Por estação (frações em %, observada / prevista pelo programa):"));
    for (std::size_t i = 0; i < avaliadas.size(); ++i) {
        QStringList meses12;
        // Each month reads as observed/predicted percentage with one decimal, for example
        // 12.3/11.8.
        for (int m = 0; m < 12; ++m)
            meses12 << QStringLiteral("%1/%2")
                           .arg(100.0 * observadas[i][m], 0, 'f', 1)
                           .arg(100.0 * doPrograma[i].fracoes[m], 0, 'f', 1);
        Imprime(QStringLiteral("  %1: %2").arg(avaliadas[i]->nome, meses12.join(u' ')));
    }
    return 0;
}

// The relief's derived file, for the radius of the folder's model (which must work on the
// regional altitude: no other model reads the file).
int Relevo(const QString& pasta)
{
    // Only a model of a regional method reads the derived relief file; for any other model the
    // step fails with status 1 instead of writing it.
    const DadosModelo modelo = LeArquivoModelo(QDir(pasta).filePath(QLatin1String(kArquivoModelo)));
    if (!MetodoRegional(modelo.metodo))
        throw EInOutError("o modelo da pasta não usa a altitude regional: nenhum arquivo derivado é preciso.");
    // The radius is taken from the folder's model, so the derived file matches that model.
    GravaRelevoDerivado(pasta, modelo.raioRegionalKm);
    Diz(QStringLiteral("relevo: %1 (raio de %2 km)")
            .arg(QLatin1String(kArquivoRelevoDerivado))
            .arg(modelo.raioRegionalKm));
    return 0;
}

int EscreveManifesto(const QString& pasta)
{
    GravaManifesto(pasta);
    // Reading back the manifest just written supplies the counts for the summary line.
    const Manifesto m = LeManifesto(QDir(pasta).filePath(QLatin1String(kArquivoManifesto)));
    Diz(QStringLiteral("manifesto: %1 arquivos, versão %2, método %3").arg(m.arquivos.size()).arg(m.versao, m.metodo));
    return 0;
}

} // namespace

// Each step is chosen by its name and exact argument count. An unknown name or a wrong count falls
// through to the usage text with status 2. A step that throws an Exception ends with its message
// and status 1; success returns 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    try {
        if (a.size() == 4 && a[1] == u"contorno")
            return Contorno(a[2], a[3]);
        // Eight or more arguments: program, step, four bounds, base and at least one region.
        if (a.size() >= 8 && a[1] == u"vizinhos")
            return Vizinhos(a);
        if (a.size() == 4 && a[1] == u"grade")
            return Grade(a[2], a[3]);
        if (a.size() == 4 && a[1] == u"grade-estendida")
            return GradeEstendida(a[2], a[3]);
        if (a.size() == 5 && a[1] == u"ersp")
            return Ersp(a[2], a[3], a[4]);
        if (a.size() == 4 && a[1] == u"mensal")
            return Mensal(a[2], a[3]);
        // With no UF given, the state defaults to SP.
        if ((a.size() == 3 || a.size() == 4) && a[1] == u"validar-mensal")
            return ValidarMensal(a[2], a.size() == 4 ? a[3] : QStringLiteral("SP"));
        if (a.size() == 3 && a[1] == u"relevo")
            return Relevo(a[2]);
        if (a.size() == 3 && a[1] == u"manifesto")
            return EscreveManifesto(a[2]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "pluviar-dados: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "uso: pluviar-dados contorno SEGMENTOS BASE\n"
                         "     pluviar-dados vizinhos OESTE LESTE SUL NORTE BASE CODIGO=SEGMENTOS...\n"
                         "     pluviar-dados grade NUMEROS SAIDA\n"
                         "     pluviar-dados grade-estendida NUMEROS SAIDA\n"
                         "     pluviar-dados ersp ESTACOES MUNICIPIOS PASTA\n"
                         "     pluviar-dados mensal ESTACOES SAIDA\n"
                         "     pluviar-dados validar-mensal MENSAL [UF]\n"
                         "     pluviar-dados relevo PASTA\n"
                         "     pluviar-dados manifesto PASTA\n");
    return 2;
}
