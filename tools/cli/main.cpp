// pluviar-cli: the erosivity database and the erosivity query for scripts and batch work,
// on the same libraries as the window program. See TextoAjuda below.

#include "Localizacao.h"
#include "MapaEstado.h"
#include "ParametrosRede.h"
#include "uBD.h"
#include "uConsulta.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int Sucesso = 0;
constexpr int LinhaComErro = 1;
constexpr int ErroDeUso = 2;

const char* const TextoAjuda =
    R"(Uso: pluviar-cli [--dados PASTA] [--exato] COMANDO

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
                  latitude;longitude;altitude;erosividade;fonte
                Latitude e longitude são textos de coordenada como se digitam na
                janela (22°30'10") ou graus decimais (22.5 ou 22,5); sul e oeste são
                positivos, e um sinal de menos também é lido como sul ou oeste.
                Graus decimais viram o texto que o programa escreve para eles
                (minutos e segundos truncados). A altitude é um número inteiro de metros.
                Cada lugar passa pelos mesmos testes do botão Calcular: os limites do
                estado e o contorno do mapa.
                A erosividade sai arredondada como no relatório; com --exato, com todos
                os algarismos. A fonte é "estacao" quando os textos são os de uma estação
                e "rede" quando a rede neural estimou o valor.
                Uma linha que falha sai como
                  latitude;longitude;altitude;;erro: MENSAGEM
                e as demais linhas continuam.

Opções:
  --dados PASTA Pasta de dados (ERSP.bin, matrizes da rede, sp_lim). Padrão: a pasta
                Dados ao lado do executável.
  --exato       Em estimar, escreve a erosividade com todos os algarismos.
  --help        Mostra esta ajuda.

Saída em UTF-8. Código de saída: 0 quando todas as linhas deram certo, 1 quando alguma
linha falhou, 2 para erro de uso ou pasta de dados que não pôde ser carregada (mensagem
na saída de erros).
)";

// Output is gathered and written in large pieces: estimar may write 100,000 lines.
class Saida {
public:
    ~Saida() { Descarrega(); }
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
    void Descarrega()
    {
        if (!buffer_.empty())
            std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }

private:
    std::string buffer_;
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

// Decimal degrees: an optional sign, digits and at most one "." or ",". The sign only
// repeats the hemisphere, so the value is taken without it.
std::optional<double> GrausDecimais(QStringView campo)
{
    const QString t = campo.trimmed().toString().replace(u',', u'.');
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    bool digito = false;
    bool ponto = false;
    for (qsizetype j = i; j < t.size(); ++j) {
        if (t[j].isDigit() && t[j].unicode() < 128)
            digito = true;
        else if (t[j] == u'.' && !ponto)
            ponto = true;
        else
            return std::nullopt;
    }
    if (!digito)
        return std::nullopt;
    const QByteArray bytes = t.sliced(i).toLatin1();
    double valor = 0.0;
    const auto r = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), valor);
    if (r.ec != std::errc() || r.ptr != bytes.constData() + bytes.size())
        return std::nullopt;
    return valor;
}

// The coordinate text a field stands for: a typed text as it is, decimal degrees as the
// text the window writes for them.
QString TextoDaCoordenada(QStringView campo)
{
    if (const auto graus = GrausDecimais(campo))
        return TextoDeGraus(*graus);
    return campo.toString();
}

struct Dados {
    TBDErosividade bd;
    ParametrosRede rede;
    MapaEstado mapa;
};

int Estacoes(const TBDErosividade& bd, Saida& saida)
{
    for (const auto& e : bd.Estacoes()) {
        saida.Escreve(e->Nome() + u';' + e->LatitudeGMS() + u';' + e->LongitudeGMS() + u';' +
                      QString::number(e->Altitude()) + u';');
        saida.Escreve(Exato(e->Erosividade()));
        saida.Escreve(std::string_view("\n"));
    }
    return Sucesso;
}

int Localidades(const TBDErosividade& bd, Saida& saida)
{
    for (const auto& l : bd.Localidades())
        saida.Escreve(l->Nome() + u';' + l->LatitudeGMS() + u';' + l->LongitudeGMS() + u'\n');
    return Sucesso;
}

std::string LeTudo(std::FILE* f)
{
    std::string tudo;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        tudo.append(buf, n);
    return tudo;
}

int Estimar(Dados& d, bool exato, Saida& saida)
{
    TLocalizacao local;
    local.DefineLimites(LimitesSaoPaulo);
    TConsulta consulta;
    int resultado = Sucesso;

    const std::string entrada = LeTudo(stdin);
    std::string_view resto(entrada);
    if (resto.substr(0, 3) == "\xEF\xBB\xBF")
        resto.remove_prefix(3);
    while (!resto.empty()) {
        const std::size_t fim = resto.find('\n');
        std::string_view linha = resto.substr(0, fim);
        resto.remove_prefix(fim == std::string_view::npos ? resto.size() : fim + 1);
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        if (linha.empty())
            continue;

        const QString texto = QString::fromUtf8(linha.data(), static_cast<qsizetype>(linha.size()));
        const QList<QStringView> campos = QStringView(texto).split(u';');
        QString latitude = campos.value(0).toString();
        QString longitude = campos.value(1).toString();
        QString altitude = campos.value(2).toString();
        try {
            if (campos.size() != 3)
                throw Exception("  A linha deve ter três campos: latitude;longitude;altitude.  ");
            latitude = TextoDaCoordenada(campos[0]);
            longitude = TextoDaCoordenada(campos[1]);
            // The same road as the Calcular button: bounds, altitude, query, then the
            // outline test on the marker's pixel.
            local.DefineLatitude(latitude);
            local.DefineLongitude(longitude);
            local.DefineAltitude(InteiroDoTexto(altitude.trimmed()));
            altitude = local.TxtAltitude();
            consulta.Calcula(d.bd.Estacoes(), latitude, longitude, local.Altitude(), d.rede);
            // The button rewrites the texts from their degrees before it places the
            // marker; the degrees stay those DefineLatitude/DefineLongitude set, and the
            // rewritten texts are not part of this output, so the marker comes from them
            // directly.
            const double marcaX = CalibracaoSaoPaulo.XDaLongitude(local.Longitude());
            const double marcaY = CalibracaoSaoPaulo.YDaLatitude(local.Latitude());
            const bool dentro = d.mapa.IsInsideState(marcaX, marcaY);
            saida.Escreve(latitude + u';' + longitude + u';' + altitude + u';');
            // Points outside the outline are common in a batch; they are answered without
            // the cost of an exception.
            if (!dentro) {
                saida.Escreve(";erro: " + SemBrancos("  Coordenada não definida.  ") + u'\n');
                resultado = LinhaComErro;
                continue;
            }
            saida.Escreve(exato ? Exato(consulta.Erosividade) : FormataRelatorio(consulta.Erosividade).toStdString());
            saida.Escreve(std::string_view(consulta.Fonte() == TConsulta::TFonte::Estacao ? ";estacao\n" : ";rede\n"));
        } catch (const std::exception& e) {
            saida.Escreve(latitude + u';' + longitude + u';' + altitude + QStringLiteral(";;erro: ") +
                          SemBrancos(e.what()) + u'\n');
            resultado = LinhaComErro;
        }
    }
    return resultado;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();

    QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath("Dados");
    bool exato = false;
    QString comando;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(TextoAjuda, stdout);
            return Sucesso;
        } else if (a == "--exato") {
            exato = true;
        } else if (a == "--dados") {
            if (++i == args.size()) {
                Erro("falta a pasta depois de --dados (veja pluviar-cli --help)");
                return ErroDeUso;
            }
            pasta = args[i];
        } else if (a.startsWith("--dados=")) {
            pasta = a.mid(8);
        } else if (a.startsWith('-') || !comando.isEmpty()) {
            Erro("argumento desconhecido: " + a + " (veja pluviar-cli --help)");
            return ErroDeUso;
        } else {
            comando = a;
        }
    }
    if (comando != "estacoes" && comando != "localidades" && comando != "estimar") {
        Erro((comando.isEmpty() ? QStringLiteral("falta o comando") : "comando desconhecido: " + comando) +
             " (estacoes, localidades ou estimar; veja pluviar-cli --help)");
        return ErroDeUso;
    }

    Dados d;
    try {
        d.bd.Carrega(QDir(pasta).filePath("ERSP.bin"));
        if (comando == "estimar") {
            // A parameter file that failed to load is not fatal here: station places still
            // answer, and every estimate says why it cannot run, as in the window.
            CarregaRede(d.rede, pasta);
            if (!d.mapa.OpenDataFolder(pasta))
                throw EInOutError(("Erro ao abrir a pasta Dados: " + pasta).toStdString());
            d.mapa.AddStateLayer();
        }
    } catch (const std::exception& e) {
        Erro(SemBrancos(e.what()));
        return ErroDeUso;
    }

    Saida saida;
    if (comando == "estacoes")
        return Estacoes(d.bd, saida);
    if (comando == "localidades")
        return Localidades(d.bd, saida);
    return Estimar(d, exato, saida);
}
