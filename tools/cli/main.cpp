// pluviar-cli: the erosivity database and the erosivity query for scripts and batch work,
// on the same libraries as the window program. See TextoAjuda below.

#include "ConsultaLocal.h"
#include "DistribuicaoMensal.h"
#include "GradeRaster.h"
#include "InteriorEstado.h"
#include "Localizacao.h"
#include "MapaEstado.h"
#include "ModeloErosividade.h"
#include "ModuloGeoTiff.h"
#include "ParametrosRede.h"
#include "PastasPrograma.h"
#include "uBD.h"
#include "uConsulta.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Sucesso = 0;
constexpr int LinhaComErro = 1;
constexpr int ErroDeUso = 2;

const char* const TextoAjuda =
    R"(Uso: pluviar-cli [--dados PASTA] [--exato] [--mensal] [--cabecalho] COMANDO
       pluviar-cli [--dados PASTA] [--mensal] grade --saida ARQUIVO.tif [--passo SEGUNDOS]

Consulta a erosividade da chuva (MJ mm h-1 ha-1 ano-1) no estado de São Paulo a partir
dos arquivos da pasta de dados do Pluviar SP.

Comandos:
  estacoes      Escreve uma linha por estação, na ordem do arquivo ERSP.bin:
                  nome;latitude;longitude;altitude;erosividade
                (altitude em metros, com sinal; erosividade com todos os algarismos).
  localidades   Escreve uma linha por localidade, na ordem do arquivo:
                  nome;latitude;longitude
  estimar       Lê da entrada padrão linhas
                  latitude;longitude;altitude
                e escreve, para cada uma,
                  latitude;longitude;altitude;erosividade;fonte;intervalo;avisos
                Latitude e longitude são textos de coordenada como se digitam na
                janela (22°30'10") ou graus decimais (22.5 ou 22,5); sul e oeste são
                positivos, e um sinal de menos também é lido como sul ou oeste.
                Graus decimais viram o segundo inteiro mais próximo (22.9 dá
                22°54'00"); minutos e segundos vão de 0 a 59. A altitude é um número
                de metros (arredondado), de -100 a 3000; vazia, vem da grade de
                altitudes, como ao escolher uma localidade. A saída mostra a
                altitude usada.
                Cada lugar passa pelos mesmos testes do botão Calcular: os limites do
                estado e o contorno do mapa.
                A erosividade sai arredondada como no relatório; com --exato, com todos
                os algarismos. A fonte é "estacao" quando os textos são os de uma estação
                e "rede" quando o valor é estimado. "intervalo" é a meia largura do
                intervalo de 90 % da estimativa (vazio para uma estação ou quando os
                dados não a fornecem); "avisos" diz quando a estimativa merece cautela.
                Uma linha que falha sai como
                  latitude;longitude;altitude;;erro: MENSAGEM;;
                e as demais linhas continuam. Cada resposta sai assim que fica pronta.

  grade         Escreve a erosividade de todo o estado num GeoTIFF (para QGIS, ArcGIS,
                R ou GDAL): banda 1 o fator R, banda 2 a meia largura do intervalo de
                90 %; com --mensal, mais doze bandas com a EI30 de cada mês. Float32,
                coordenadas geográficas SIRGAS 2000 (EPSG:4674), -9999 fora do
                contorno do estado. A altitude de cada célula vem da grade de
                altitudes. Mostra o progresso na saída de erros quando ela é um
                terminal.

Opções:
  --dados PASTA Pasta de dados (ERSP.bin, matrizes da rede, sp_lim). Padrão: a pasta
                Dados ao lado do executável ou, no programa instalado, em
                ../share/pluviar-sp/ a partir dele.
  --exato       Em estimar, escreve a erosividade com todos os algarismos.
  --mensal      Em estacoes e estimar, acrescenta ao fim de cada linha doze colunas
                com a erosividade mensal (EI30, MJ mm h-1 ha-1, de janeiro a dezembro):
                os valores da própria estação, ou a erosividade anual repartida pelas
                frações mensais interpoladas das estações (arquivo mensal.txt).
  --cabecalho   Escreve antes de tudo uma linha com o nome de cada coluna.
  --saida ARQ   Em grade, o arquivo GeoTIFF a escrever.
  --passo S     Em grade, o lado de cada célula em segundos de grau (padrão 30,
                cerca de 1 km; de 1 a 3600).
  --help        Mostra esta ajuda.

Saída em UTF-8. Código de saída: 0 quando todas as linhas deram certo, 1 quando alguma
linha falhou, 2 para erro de uso, pasta de dados que não pôde ser carregada ou que não
permite estimar, e erro de leitura ou de escrita (mensagem na saída de erros).
)";

// Output goes out in large pieces into a file, line by line into a pipe or a terminal, so
// that a reader sees each answer as soon as it exists. Every write is checked: a full disk
// or a closed output must not end in a successful exit.
class Saida {
public:
    Saida()
    {
        struct stat info {};
        interativa_ = isatty(fileno(stdout)) || (fstat(fileno(stdout), &info) == 0 && S_ISFIFO(info.st_mode));
    }
    void Escreve(std::string_view s)
    {
        buffer_.append(s);
        if (buffer_.size() >= (1u << 16))
            Descarrega();
    }
    void Escreve(const QString& s)
    {
        const QByteArray bytes = s.toUtf8();
        Escreve(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    // The end of one answer.
    void FimDeLinha()
    {
        buffer_.push_back('\n');
        if (interativa_ || buffer_.size() >= (1u << 16))
            Descarrega();
    }
    void Descarrega()
    {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size())
            Falhou();
        buffer_.clear();
        if (interativa_ && std::fflush(stdout) != 0)
            Falhou();
    }
    // Everything written, flushed and closed; throws when any of it failed.
    void Fecha()
    {
        Descarrega();
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            Falhou();
        if (std::fclose(stdout) != 0)
            Falhou();
    }

private:
    [[noreturn]] static void Falhou()
    {
        throw EInOutError(QStringLiteral("não foi possível escrever a saída: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(errno)))
                              .toStdString());
    }

    std::string buffer_;
    bool interativa_ = false;
};

// Lines of standard input with bounded memory: a line longer than MaxLinha is skipped to
// its end and reported, never held.
class Entrada {
public:
    static constexpr std::size_t MaxLinha = 1 << 16;

    // False at the end of the input. `longa` tells that the line was cut.
    bool Proxima(std::string& linha, bool& longa)
    {
        linha.clear();
        longa = false;
        bool leuAlgo = false;
        for (;;) {
            if (pos_ == fim_ && !Enche())
                return leuAlgo;
            leuAlgo = true;
            const char* inicio = buffer_ + pos_;
            const auto* quebra = static_cast<const char*>(std::memchr(inicio, '\n', fim_ - pos_));
            const std::size_t n = quebra ? static_cast<std::size_t>(quebra - inicio) : fim_ - pos_;
            if (!longa) {
                if (linha.size() + n > MaxLinha) {
                    longa = true;
                    linha.clear();
                } else {
                    linha.append(inicio, n);
                }
            }
            pos_ += n;
            if (quebra) {
                ++pos_;
                return true;
            }
        }
    }

private:
    bool Enche()
    {
        pos_ = 0;
        // read() hands over what has arrived, so that a line is answered before the next one
        // is typed; fread() would wait for a whole buffer.
        ssize_t lidos = 0;
        do
            lidos = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
        while (lidos < 0 && errno == EINTR);
        fim_ = lidos > 0 ? static_cast<std::size_t>(lidos) : 0;
        if (lidos < 0)
            throw EInOutError(QStringLiteral("não foi possível ler a entrada: %1")
                                  .arg(QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
        return fim_ > 0;
    }

    char buffer_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t fim_ = 0;
};

void Erro(const QString& mensagem)
{
    const QByteArray bytes = ("pluviar-cli: " + mensagem + '\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

std::string Exato(double valor)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    return std::string(buf, r.ptr);
}

// The program's messages carry blanks around them for its message boxes; a line of text
// output does without them.
QString SemBrancos(const char* mensagem) { return QString::fromUtf8(mensagem).trimmed(); }

struct Dados {
    TBDErosividade bd;
    ParametrosRede rede;
    ModeloErosividade modelo;
    QString falhaModelo;
    TMatriz gradeAltitudes;
    MapaEstado mapa;
    DistribuicaoMensal mensal;
};

struct Opcoes {
    bool exato = false;
    bool mensal = false;
    bool cabecalho = false;
    QString saida;                            // grade: the GeoTIFF to write
    std::int32_t passo = PassoPadraoSegundos; // grade: seconds of arc between cells
};

const QStringList NomesDosMeses = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};

// The twelve monthly columns, each after a ";".
QString ColunasMensais(const ValoresMensais& ei30, bool exato)
{
    QString colunas;
    for (double valor : ei30)
        colunas += u';' + (exato ? QString::fromStdString(Exato(valor)) : QString::number(valor, 'f', 1));
    return colunas;
}

void Cabecalho(Saida& saida, const QString& colunas, const Opcoes& opcoes)
{
    if (!opcoes.cabecalho)
        return;
    saida.Escreve(colunas + (opcoes.mensal ? u';' + NomesDosMeses.join(u';') : QString()));
    saida.FimDeLinha();
}

int Estacoes(const Dados& d, const Opcoes& opcoes, Saida& saida)
{
    Cabecalho(saida, QStringLiteral("nome;latitude;longitude;altitude;erosividade"), opcoes);
    for (const auto& e : d.bd.Estacoes()) {
        saida.Escreve(e->Nome() + u';' + e->LatitudeGMS() + u';' + e->LongitudeGMS() + u';' +
                      QString::number(e->Altitude()) + u';');
        saida.Escreve(Exato(e->Erosividade()));
        if (opcoes.mensal) {
            const EstacaoMensal* mensal = d.mensal.Estacao(e->Nome());
            if (!mensal)
                throw ERangeError(
                    ("  A estação " + e->Nome() + " não tem valores mensais em mensal.txt.  ").toStdString());
            saida.Escreve(ColunasMensais(mensal->ei30, true));
        }
        saida.FimDeLinha();
    }
    return Sucesso;
}

int Localidades(const TBDErosividade& bd, Saida& saida)
{
    for (const auto& l : bd.Localidades()) {
        saida.Escreve(l->Nome() + u';' + l->LatitudeGMS() + u';' + l->LongitudeGMS());
        saida.FimDeLinha();
    }
    return Sucesso;
}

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
            QStringLiteral("  Altitude: \"%1\" não é um número de metros.  ").arg(t.left(40)).toStdString());
    return valor;
}

QString MeiaLargura(const ResultadoLocal& r, bool exato)
{
    if (!r.meiaLargura90)
        return {};
    return exato ? QString::fromStdString(Exato(*r.meiaLargura90)) : FormataRelatorio(*r.meiaLargura90);
}

int Estimar(Dados& d, const Opcoes& opcoes, Saida& saida)
{
    const bool exato = opcoes.exato;
    ConsultaLocal consulta(d.bd, d.modelo, d.gradeAltitudes, d.mapa);
    consulta.DefineFalhaModelo(d.falhaModelo);
    if (opcoes.mensal)
        consulta.DefineMensal(&d.mensal);
    Cabecalho(saida, QStringLiteral("latitude;longitude;altitude;erosividade;fonte;intervalo90;avisos"), opcoes);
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
                          (opcoes.mensal ? QString(MesesDoAno, u';') : QString()));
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
                throw Exception("  A linha deve ter três campos separados por ponto e vírgula: latitude, longitude e "
                                "altitude (que pode "
                                "ficar vazia).  ");
            const ResultadoLocal r = consulta.DosTextos(campos[0], campos[1], AltitudeDoCampo(campos.value(2)));
            saida.Escreve(r.txtLatitude + u';' + r.txtLongitude + u';' + QString::number(r.altitude) + u';');
            saida.Escreve(exato ? Exato(r.valor) : FormataRelatorio(r.valor).toStdString());
            saida.Escreve((r.fonte == FonteValor::Estacao ? QStringLiteral(";estacao;") : QStringLiteral(";rede;")) +
                          MeiaLargura(r, exato) + u';' + r.avisos.join(QStringLiteral("; ")).replace(u';', u','));
            if (opcoes.mensal)
                saida.Escreve(ColunasMensais(consulta.Mensal(r), exato));
        } catch (const std::exception& e) {
            if (!d.rede.Falha.isEmpty() || !d.falhaModelo.isEmpty())
                resultado = ErroDeUso;
            else if (resultado == Sucesso)
                resultado = LinhaComErro;
            saida.Escreve(latitude + u';' + longitude + u';' + altitude + QStringLiteral(";;erro: ") +
                          SemBrancos(e.what()).replace(u';', u',') + QStringLiteral(";;") +
                          (opcoes.mensal ? QString(MesesDoAno, u';') : QString()));
        }
        saida.FimDeLinha();
    }
    return resultado;
}

// The whole state as a GeoTIFF: every cell inside the outline gets the estimate at its
// centre, with the altitude from the grid, as estimar gives it there.
int Grade(const Dados& d, const Opcoes& opcoes)
{
    const QString falha = !d.rede.Falha.isEmpty() ? d.rede.Falha : d.falhaModelo;
    if (!falha.isEmpty())
        throw ERedeInvalida(("  Não é possível estimar a erosividade: " + falha.trimmed() + "  ").toStdString());
    if (d.gradeAltitudes.Linhas() == 0)
        throw EInOutError("  A grade de altitudes (sp_alt.txt) não pôde ser carregada.  ");
    // The writer and GDAL are loaded only now: see ModuloGeoTiff.h.
    // It ships in a package of its own, so its absence is an install choice: then say which
    // package brings it.
    QLibrary modulo;
    bool presente = false;
    for (const QString& pasta : {QCoreApplication::applicationDirPath(),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/" PLUVIAR_PASTA_MODULOS)}) {
        const QDir dir(pasta);
        presente = presente || !dir.entryList({u'*' + QLatin1String(NomeModuloGeoTiff) + u'*'}, QDir::Files).isEmpty();
        modulo.setFileName(dir.filePath(QLatin1String(NomeModuloGeoTiff)));
        if (modulo.load())
            break;
    }
    if (!presente)
        throw EInOutError("  O comando grade precisa do gravador de GeoTIFF, que não está instalado: instale o "
                          "pacote " PLUVIAR_PACOTE_GEOTIFF " (por exemplo, com sudo apt install " PLUVIAR_PACOTE_GEOTIFF
                          ").  ");
    const auto escreve = reinterpret_cast<EscreveGeoTiff>(modulo.resolve(EntradaModuloGeoTiff));
    if (!escreve)
        throw EInOutError(
            ("  Não foi possível carregar o gravador de GeoTIFF (" + modulo.errorString() + ").  ").toStdString());
    const InteriorEstado& interior = d.mapa.Interior();
    const FuncaoDentro dentro = [&interior](double latSul, double lonOeste) {
        return interior.ContemPonto(PontoMapa{-lonOeste, -latSul});
    };
    const FuncaoEstimativa estima = [&d, &opcoes](double latSul, double lonOeste) {
        EstimativaCelula celula;
        const TCelula naGrade = CelulaDaLocalidade(d.gradeAltitudes, latSul, lonOeste, LimitesSaoPaulo);
        if (!CelulaNaGrade(d.gradeAltitudes, naGrade))
            return celula;
        const auto latitude = static_cast<std::int32_t>(std::llround(latSul * 3600.0));
        const auto longitude = static_cast<std::int32_t>(std::llround(lonOeste * 3600.0));
        const Estimativa e = d.modelo.Estima(latitude, longitude, AltitudeDaCelula(d.gradeAltitudes, naGrade));
        celula.erosividade = e.valor;
        if (e.meiaLargura90)
            celula.meiaLargura90 = *e.meiaLargura90;
        if (opcoes.mensal)
            celula.mensal = ErosividadeMensal(e.valor, d.mensal.Fracoes(latitude, longitude));
        return celula;
    };
    escreve(opcoes.saida, opcoes.passo, opcoes.mensal, dentro, estima);
    return Sucesso;
}

// The value of an option that takes one: "--nome VALOR" or "--nome=VALOR".
std::optional<QString> ValorDaOpcao(const QStringList& args, qsizetype& i, const QString& nome)
{
    const QString& a = args[i];
    if (a.startsWith(nome + u'='))
        return a.mid(nome.size() + 1);
    if (a != nome)
        return std::nullopt;
    if (++i == args.size())
        throw Exception(("falta o valor depois de " + nome + " (veja pluviar-cli --help)").toStdString());
    return args[i];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();

    QString pasta = QDir(PastaRecursos()).filePath("Dados");
    Opcoes opcoes;
    QString comando;
    try {
        for (qsizetype i = 1; i < args.size(); ++i) {
            const QString& a = args[i];
            if (const auto saida = ValorDaOpcao(args, i, QStringLiteral("--saida"))) {
                opcoes.saida = *saida;
                continue;
            }
            if (const auto passo = ValorDaOpcao(args, i, QStringLiteral("--passo"))) {
                bool ok = false;
                opcoes.passo = passo->toInt(&ok);
                if (!ok || opcoes.passo < 1 || opcoes.passo > PassoMaximoSegundos)
                    throw Exception(QStringLiteral("--passo deve ser um número inteiro de segundos de 1 a %1")
                                        .arg(PassoMaximoSegundos)
                                        .toStdString());
                continue;
            }
            if (a == "--help" || a == "-h") {
                std::fputs(TextoAjuda, stdout);
                return Sucesso;
            } else if (a == "--exato") {
                opcoes.exato = true;
            } else if (a == "--mensal") {
                opcoes.mensal = true;
            } else if (a == "--cabecalho") {
                opcoes.cabecalho = true;
            } else if (a == "--dados") {
                if (++i == args.size()) {
                    Erro("falta a pasta depois de --dados (veja pluviar-cli --help)");
                    return ErroDeUso;
                }
                pasta = args[i];
            } else if (a.startsWith("--dados=")) {
                pasta = a.mid(8);
            } else if (a.startsWith('-') || !comando.isEmpty()) {
                throw Exception(("argumento desconhecido: " + a + " (veja pluviar-cli --help)").toStdString());
            } else {
                comando = a;
            }
        }
    } catch (const std::exception& e) {
        Erro(SemBrancos(e.what()));
        return ErroDeUso;
    }
    if (comando != "estacoes" && comando != "localidades" && comando != "estimar" && comando != "grade") {
        Erro((comando.isEmpty() ? QStringLiteral("falta o comando") : "comando desconhecido: " + comando) +
             " (estacoes, localidades, estimar ou grade; veja pluviar-cli --help)");
        return ErroDeUso;
    }
    if (comando == "grade" && opcoes.saida.isEmpty()) {
        Erro("grade precisa de --saida ARQUIVO.tif (veja pluviar-cli --help)");
        return ErroDeUso;
    }

    Dados d;
    try {
        d.bd.Carrega(QDir(pasta).filePath("ERSP.bin"));
        if (opcoes.mensal)
            d.mensal.Carrega(ArquivoMensalDaPasta(pasta));
        if (comando == "estimar" || comando == "grade") {
            // A parameter file that failed to load is not fatal here: station places still
            // answer, and every estimate says why it cannot run, as in the window.
            CarregaRede(d.rede, pasta);
            d.falhaModelo = CarregaModeloDaPasta(d.modelo, pasta, d.rede);
            // Without the grid only the lines that leave the altitude empty fail; the
            // reason is said once.
            try {
                d.gradeAltitudes = CarregaGradeAltitudes(pasta);
            } catch (const std::exception& e) {
                if (comando == "grade")
                    throw;
                Erro("aviso: " + SemBrancos(e.what()) + " Linhas sem altitude não podem ser respondidas.");
            }
            if (!d.mapa.OpenDataFolder(pasta))
                throw EInOutError(("Erro ao abrir a pasta Dados: " + pasta).toStdString());
            d.mapa.AddStateLayer();
        }
    } catch (const std::exception& e) {
        Erro(SemBrancos(e.what()));
        return ErroDeUso;
    }

    if (comando == "grade") {
        try {
            return Grade(d, opcoes);
        } catch (const std::exception& e) {
            Erro(SemBrancos(e.what()));
            return ErroDeUso;
        }
    }
    try {
        Saida saida;
        int codigo = Sucesso;
        if (comando == "estacoes")
            codigo = Estacoes(d, opcoes, saida);
        else if (comando == "localidades")
            codigo = Localidades(d.bd, saida);
        else
            codigo = Estimar(d, opcoes, saida);
        saida.Fecha();
        return codigo;
    } catch (const std::exception& e) {
        Erro(SemBrancos(e.what()));
        return ErroDeUso;
    }
}
