#include "database/BDErosividade.h"

#include "common/LeituraArquivo.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// The whole seconds of a coordinate text written exactly as the program writes one:
// degrees of two digits, or of three without a leading zero, "°" (0xB0 in Windows-1252),
// minutes and seconds of two digits each below 60, and the quotes. Empty for any other
// text, which no written text can equal.
std::optional<std::int32_t> SegundosCanonicos(std::string_view t)
{
    const auto digito = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    const auto valor = [&](std::size_t i) { return t[i] - '0'; };
    std::size_t i = 0;
    std::int32_t graus = 0;
    while (digito(i) && i < 3)
        graus = graus * 10 + valor(i++);
    if (i < 2 || (i == 3 && t[0] == '0'))
        return std::nullopt;
    if (t.size() != i + 7 || t[i] != '\xB0' || !digito(i + 1) || !digito(i + 2) || t[i + 3] != '\'' || !digito(i + 4) ||
        !digito(i + 5) || t[i + 6] != '"')
        return std::nullopt;
    const std::int32_t minutos = valor(i + 1) * 10 + valor(i + 2);
    const std::int32_t segundos = valor(i + 4) * 10 + valor(i + 5);
    if (minutos >= 60 || segundos >= 60)
        return std::nullopt;
    return graus * 3600 + minutos * 60 + segundos;
}

std::uint64_t ChaveDoLugar(std::int32_t latitude, std::int32_t longitude)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(latitude)) << 32) |
           static_cast<std::uint32_t>(longitude);
}

// Each record whose texts are written as the program writes them, under its seconds; the
// first in file order keeps its place.
template <typename Registro>
std::unordered_map<std::uint64_t, std::size_t> IndicePorLugar(const std::vector<std::unique_ptr<Registro>>& registros)
{
    std::unordered_map<std::uint64_t, std::size_t> indice;
    indice.reserve(registros.size());
    for (std::size_t k = 0; k < registros.size(); ++k) {
        const auto latitude = SegundosCanonicos(registros[k]->LatitudeBruta());
        const auto longitude = SegundosCanonicos(registros[k]->LongitudeBruta());
        if (latitude && longitude)
            indice.emplace(ChaveDoLugar(*latitude, *longitude), k);
    }
    return indice;
}

// Texts are length-prefixed; a length byte beyond the capacity is cut at the field's end
// so that no byte outside the field is ever read.
template <std::size_t N>
std::string_view TextoBruto(const std::array<std::uint8_t, N>& bytes, std::size_t pos, std::size_t capacidade)
{
    const std::size_t comprimento = std::min<std::size_t>(bytes[pos], capacidade);
    return {reinterpret_cast<const char*>(bytes.data() + pos + 1), comprimento};
}

QString Decodifica(std::string_view bruto)
{
    // A decoder per call: texts are decoded only when a caller asks, never in a loop
    // that matters for speed.
    QStringDecoder decodificador("windows-1252");
    if (!decodificador.isValid())
        return QString::fromLatin1(bruto.data(), static_cast<qsizetype>(bruto.size()));
    return decodificador(QByteArrayView(bruto.data(), static_cast<qsizetype>(bruto.size())));
}

std::uint16_t LeU16(const char* p)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | (static_cast<std::uint8_t>(p[1]) << 8));
}

QString ForaDaTabela(const char* tabela, std::size_t indice, std::size_t tamanho, const QString& arquivo)
{
    const QString deQual =
        QString::fromUtf8(tabela) + (arquivo.isEmpty() ? QString() : QStringLiteral(" do arquivo %1").arg(arquivo));
    if (tamanho == 0)
        return QStringLiteral("A tabela de %1 está vazia.").arg(deQual);
    return QStringLiteral("A tabela de %1 não tem o registro %2: ela tem %3.")
        .arg(deQual)
        .arg(indice + 1)
        .arg(tamanho == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(tamanho));
}

// The first station record, counted from 1, of a table of `n` records starting at
// `inicio` whose erosivity is not a finite number in 0..maximo; 0 when every one is.
// NaN fails both comparisons and so is caught with the rest.
std::size_t ErosividadeForaDaFaixa(const char* inicio, std::size_t n, double maximo)
{
    RegEstacao registro;
    for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(registro.Bytes.data(), inicio + i * RegEstacao::Tamanho, RegEstacao::Tamanho);
        const double valor = registro.Erosividade();
        if (!(valor >= 0.0 && valor <= maximo))
            return i + 1;
    }
    return 0;
}

// Whether `arquivo` is there at all. A folder on the path that cannot be searched hides
// the file from QFileInfo::exists; the file system's own answer tells "not there" from
// "not reachable" (EInOutError).
bool Existe(const QString& arquivo)
{
    std::error_code erro;
    const auto estado = std::filesystem::status(std::filesystem::path(arquivo.toStdU16String()), erro);
    if (estado.type() == std::filesystem::file_type::not_found)
        return false;
    if (erro == std::errc::permission_denied)
        throw EInOutError(("Não foi possível ler o arquivo " + arquivo +
                           ": sem permissão para chegar a ele (uma pasta do caminho não pode ser aberta).")
                              .toStdString());
    if (erro)
        throw EInOutError(
            ("Não foi possível ler o arquivo " + arquivo + ": " + QString::fromLocal8Bit(erro.message()) + ".")
                .toStdString());
    return true;
}

// The first record, counted from 1, of a table of `n` records starting at `inicio` that
// has a length byte above its field's capacity, and that field's name; {0, nullptr} when
// every text fits.
template <class Registro>
std::pair<std::size_t, const char*> TextoQueNaoCabe(const char* inicio, std::size_t n)
{
    const std::pair<std::size_t, const char*> campos[] = {
        {Registro::PosNome, "Nome"}, {Registro::PosLatitude, "LatitudeGMS"}, {Registro::PosLongitude, "LongitudeGMS"}};
    for (std::size_t i = 0; i < n; ++i) {
        const char* registro = inicio + i * Registro::Tamanho;
        for (const auto& [pos, nome] : campos) {
            const std::size_t capacidade =
                pos == Registro::PosNome ? Registro::CapacidadeNome : Registro::CapacidadeCoordenada;
            if (static_cast<std::uint8_t>(registro[pos]) > capacidade)
                return {i + 1, nome};
        }
    }
    return {0, nullptr};
}

// Each record in a block of its own, as read.
template <class Registro>
std::vector<std::unique_ptr<Registro>> Registros(const char* inicio, std::size_t n)
{
    std::vector<std::unique_ptr<Registro>> lista;
    lista.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto registro = std::make_unique<Registro>();
        std::memcpy(registro->Bytes.data(), inicio + i * Registro::Tamanho, Registro::Tamanho);
        lista.push_back(std::move(registro));
    }
    return lista;
}

// Where the two tables lie in the file's bytes, and how many records each holds.
struct Tabelas {
    const char* estacoes = nullptr;
    std::size_t numEstacoes = 0;
    const char* localidades = nullptr;
    std::size_t numLocalidades = 0;
};

// The tables of the file's bytes; EInOutError when the file is shorter than its counts ask.
Tabelas LocalizaTabelas(QByteArrayView conteudo, const QString& arquivo)
{
    const char* dados = conteudo.data();
    const std::size_t tamanho = static_cast<std::size_t>(conteudo.size());
    const auto incompleto = [&](std::size_t esperado) {
        return EInOutError(QStringLiteral("O arquivo %1 está incompleto: suas contagens pedem ao menos %2 bytes, "
                                          "mas ele tem %3.")
                               .arg(arquivo)
                               .arg(esperado)
                               .arg(tamanho)
                               .toStdString());
    };
    std::size_t pos = 3;
    if (tamanho < pos)
        throw incompleto(pos + 2);
    Tabelas t;
    t.numEstacoes = LeU16(dados + 1);
    t.estacoes = dados + pos;
    pos += t.numEstacoes * RegEstacao::Tamanho;
    if (tamanho < pos + 2)
        throw incompleto(pos + 2);
    t.numLocalidades = LeU16(dados + pos);
    pos += 2;
    t.localidades = dados + pos;
    pos += t.numLocalidades * RegLocalidade::Tamanho;
    if (tamanho < pos)
        throw incompleto(pos);
    return t;
}

// EInOutError naming the first record, in either table, with a length byte beyond its
// field's capacity.
void ConfereTextos(const Tabelas& t, const QString& arquivo)
{
    const auto corrompido = [&](const char* tabela, std::size_t registro, const char* campo) {
        return EInOutError(QStringLiteral("O arquivo %1 está corrompido: o registro %2 da tabela de %3 tem o "
                                          "comprimento do campo %4 maior que a capacidade do campo.")
                               .arg(arquivo)
                               .arg(registro)
                               .arg(QString::fromUtf8(tabela), QString::fromUtf8(campo))
                               .toStdString());
    };
    if (const auto [registro, campo] = TextoQueNaoCabe<RegEstacao>(t.estacoes, t.numEstacoes); campo)
        throw corrompido("estações", registro, campo);
    if (const auto [registro, campo] = TextoQueNaoCabe<RegLocalidade>(t.localidades, t.numLocalidades); campo)
        throw corrompido("localidades", registro, campo);
}

// EInOutError naming the first station whose erosivity is not a finite number from 0 to
// BDErosividade::ErosividadeMaxima, and its value.
void ConfereErosividades(const Tabelas& t, const QString& arquivo)
{
    const std::size_t registro = ErosividadeForaDaFaixa(t.estacoes, t.numEstacoes, BDErosividade::ErosividadeMaxima);
    if (registro == 0)
        return;
    RegEstacao estacao;
    std::memcpy(estacao.Bytes.data(), t.estacoes + (registro - 1) * RegEstacao::Tamanho, RegEstacao::Tamanho);
    const double valor = estacao.Erosividade();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QString descricao =
        std::isfinite(valor)
            ? QStringLiteral("vale %1").arg(brasil.toString(valor, 'g', QLocale::FloatingPointShortest))
            : QStringLiteral("não é um número finito");
    throw EInOutError(QStringLiteral("O arquivo %1 está corrompido: a erosividade do registro %2 da tabela de "
                                     "estações (%3) %4; ela deve ficar entre 0 e %5.")
                          .arg(arquivo)
                          .arg(registro)
                          .arg(estacao.Nome(), descricao, brasil.toString(BDErosividade::ErosividadeMaxima, 'f', 0))
                          .toStdString());
}

} // namespace

QString RegEstacao::Nome() const { return Decodifica(TextoBruto(Bytes, PosNome, CapacidadeNome)); }
QString RegEstacao::LatitudeGMS() const { return Decodifica(LatitudeBruta()); }
QString RegEstacao::LongitudeGMS() const { return Decodifica(LongitudeBruta()); }

double RegEstacao::Erosividade() const
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | Bytes[PosErosividade + static_cast<std::size_t>(i)];
    return std::bit_cast<double>(bits);
}

std::int16_t RegEstacao::Altitude() const
{
    return static_cast<std::int16_t>(Bytes[PosAltitude] | (Bytes[PosAltitude + 1] << 8));
}

QString RegLocalidade::Nome() const { return Decodifica(TextoBruto(Bytes, PosNome, CapacidadeNome)); }
QString RegLocalidade::LatitudeGMS() const { return Decodifica(TextoBruto(Bytes, PosLatitude, CapacidadeCoordenada)); }
QString RegLocalidade::LongitudeGMS() const
{
    return Decodifica(TextoBruto(Bytes, PosLongitude, CapacidadeCoordenada));
}

void BDErosividade::Carrega(const QString& arquivo)
{
    estacoes_.clear();
    localidades_.clear();
    estacoesPorLugar_.clear();
    localidadesPorLugar_.clear();
    arquivo_.clear();

    if (!Existe(arquivo))
        throw EArquivoNaoExiste(("O arquivo " + arquivo + " não existe.").toStdString());
    // Only a regular file, of at most LimiteArquivoBD bytes: a FIFO or a device under the
    // name would block or feed the program for ever.
    const ConteudoArquivo lido = LeArquivoRegular(arquivo, LimiteArquivoBD);
    if (!lido.falha.isEmpty()) {
        if (lido.falha == QLatin1String("sem permissão para ler o arquivo"))
            throw EInOutError(
                ("Não foi possível ler o arquivo " + arquivo + ": sem permissão de leitura.").toStdString());
        throw EInOutError(("Não foi possível ler o arquivo " + arquivo + ": " + lido.falha + ".").toStdString());
    }
    const QByteArray& conteudo = lido.bytes;
    CarregaConteudo(conteudo, arquivo);
}

void BDErosividade::CarregaConteudo(QByteArrayView conteudo, const QString& arquivo)
{
    // Emptied first, indexes included: a refused content after an accepted one must not
    // leave an index that points into the emptied tables.
    estacoes_.clear();
    localidades_.clear();
    estacoesPorLugar_.clear();
    localidadesPorLugar_.clear();
    arquivo_.clear();

    // Every size and every length byte is checked before a record is built, so that a
    // refused file leaves both tables empty.
    const Tabelas t = LocalizaTabelas(conteudo, arquivo);
    ConfereTextos(t, arquivo);
    ConfereErosividades(t, arquivo);

    auto estacoes = Registros<RegEstacao>(t.estacoes, t.numEstacoes);
    auto localidades = Registros<RegLocalidade>(t.localidades, t.numLocalidades);
    estacoesPorLugar_ = IndicePorLugar(estacoes);
    localidadesPorLugar_ = IndicePorLugar(localidades);
    estacoes_ = std::move(estacoes);
    localidades_ = std::move(localidades);
    arquivo_ = arquivo;
}

const RegEstacao* BDErosividade::EstacaoNoLugar(std::int32_t latitudeSegundos, std::int32_t longitudeSegundos) const
{
    const auto achado = estacoesPorLugar_.find(ChaveDoLugar(latitudeSegundos, longitudeSegundos));
    return achado == estacoesPorLugar_.end() ? nullptr : estacoes_[achado->second].get();
}

const RegLocalidade* BDErosividade::LocalidadeNoLugar(std::int32_t latitudeSegundos,
                                                      std::int32_t longitudeSegundos) const
{
    const auto achado = localidadesPorLugar_.find(ChaveDoLugar(latitudeSegundos, longitudeSegundos));
    return achado == localidadesPorLugar_.end() ? nullptr : localidades_[achado->second].get();
}

RegEstacao BDErosividade::Estacao(std::uint16_t indice) const
{
    if (indice >= estacoes_.size())
        throw EListError(ForaDaTabela("estações", indice, estacoes_.size(), arquivo_).toStdString());
    return *estacoes_[indice];
}

RegLocalidade BDErosividade::Localidade(std::uint16_t indice) const
{
    if (indice >= localidades_.size())
        throw EListError(ForaDaTabela("localidades", indice, localidades_.size(), arquivo_).toStdString());
    return *localidades_[indice];
}
