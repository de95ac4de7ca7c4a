#pragma once
// The erosivity database file ERSP.bin: the table of weather stations and the table of
// localities, kept in memory exactly as read, one record per memory block.
//
// File layout (little-endian, no padding):
//   byte 0          reserved, ignored
//   bytes 1-2       N, number of station records (0..65535)
//   99 x N bytes    station records
//   2 bytes         M, number of locality records (0..65535)
//   89 x M bytes    locality records
//   anything after the last locality record is ignored.
// Texts are length-prefixed (first byte = length) in fields of fixed capacity and are
// encoded in Windows-1252; they are decoded only when a caller asks for them.

#include "common/Excecoes.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// The database file does not exist. Message: "O arquivo " + path + " não existe."
class EArquivoNaoExiste : public Exception {
public:
    using Exception::Exception;
};

// A station record as stored in the file: 99 raw bytes.
struct RegEstacao {
    static constexpr std::size_t Tamanho = 99;
    static constexpr std::size_t CapacidadeNome = 68;
    static constexpr std::size_t CapacidadeCoordenada = 9;
    // Field offsets inside the record.
    static constexpr std::size_t PosNome = 0;
    static constexpr std::size_t PosErosividade = 69;
    static constexpr std::size_t PosAltitude = 77;
    static constexpr std::size_t PosLatitude = 79;
    static constexpr std::size_t PosLongitude = 89;

    std::array<std::uint8_t, Tamanho> Bytes{};

    QString Nome() const;
    double Erosividade() const;    // MJ mm h-1 ha-1 year-1
    std::int16_t Altitude() const; // metres, signed (FF FF is -1)
    QString LatitudeGMS() const;   // coordinate text, degrees south
    QString LongitudeGMS() const;  // coordinate text, degrees west

    // The Windows-1252 bytes of the coordinate texts, without decoding. A length byte
    // above the field's capacity is cut at the field's end (records that went through
    // BDErosividade::Carrega never have one). Inline: the query compares them with
    // every station's.
    std::string_view LatitudeBruta() const { return CampoDeTexto(PosLatitude, CapacidadeCoordenada); }
    std::string_view LongitudeBruta() const { return CampoDeTexto(PosLongitude, CapacidadeCoordenada); }

private:
    std::string_view CampoDeTexto(std::size_t pos, std::size_t capacidade) const
    {
        const std::size_t comprimento = Bytes[pos] < capacidade ? Bytes[pos] : capacidade;
        return {reinterpret_cast<const char*>(Bytes.data() + pos + 1), comprimento};
    }
};

// A locality record as stored in the file: 89 raw bytes.
struct RegLocalidade {
    static constexpr std::size_t Tamanho = 89;
    static constexpr std::size_t CapacidadeNome = 68;
    static constexpr std::size_t CapacidadeCoordenada = 9;
    static constexpr std::size_t PosNome = 0;
    static constexpr std::size_t PosLatitude = 69;
    static constexpr std::size_t PosLongitude = 79;

    std::array<std::uint8_t, Tamanho> Bytes{};

    QString Nome() const;
    QString LatitudeGMS() const;
    QString LongitudeGMS() const;

    // The Windows-1252 bytes of the coordinate texts, as for a station: a typed place is
    // matched against every locality without decoding each one.
    std::string_view LatitudeBruta() const { return CampoDeTexto(PosLatitude, CapacidadeCoordenada); }
    std::string_view LongitudeBruta() const { return CampoDeTexto(PosLongitude, CapacidadeCoordenada); }

private:
    std::string_view CampoDeTexto(std::size_t pos, std::size_t capacidade) const
    {
        const std::size_t comprimento = Bytes[pos] < capacidade ? Bytes[pos] : capacidade;
        return {reinterpret_cast<const char*>(Bytes.data() + pos + 1), comprimento};
    }
};

class BDErosividade {
public:
    using ListaEstacoes = std::vector<std::unique_ptr<RegEstacao>>;
    using ListaLocalidades = std::vector<std::unique_ptr<RegLocalidade>>;

    BDErosividade() = default;
    virtual ~BDErosividade() = default;
    BDErosividade(const BDErosividade&) = delete;
    BDErosividade& operator=(const BDErosividade&) = delete;

    // Station values (MJ mm h-1 ha-1 year-1) outside this range are refused at load.
    static constexpr double ErosividadeMaxima = 100000.0;

    // Replaces both tables with those of the file `arquivo` (a full path). Both tables
    // are emptied first and stay empty when the load fails:
    //  - EArquivoNaoExiste when no such file exists;
    //  - EInOutError (message names the file) when it exists but cannot be reached (a
    //    folder on its path that cannot be searched), opened or read, when it is shorter
    //    than its counts announce, when a length byte exceeds its field's capacity, or
    //    when a station's erosivity is not a finite number from 0 to ErosividadeMaxima
    //    (the message then names the table, the record number and the station).
    void Carrega(const QString& arquivo);

    // The same from the bytes of a file already read; `arquivo` only names it in the
    // messages. Used by Carrega and by the fuzzer.
    void CarregaConteudo(QByteArrayView conteudo, const QString& arquivo);

    // Copies of single records. EListError for an index at or past the end of the
    // table; the message (Portuguese) names the table, the file and the record.
    RegEstacao Estacao(std::uint16_t indice) const;
    RegLocalidade Localidade(std::uint16_t indice) const;

    // The tables in file order; positions are the record indices above.
    const ListaEstacoes& Estacoes() const { return estacoes_; }
    const ListaLocalidades& Localidades() const { return localidades_; }

    // The first station (locality), in file order, whose coordinate texts are exactly
    // those the program writes for these whole seconds of arc (DD°MM'SS", degrees of at
    // least two digits): the record a place typed or picked there names. Null for none.
    // A hash look-up, so that a batch of places never walks the tables.
    const RegEstacao* EstacaoNoLugar(std::int32_t latitudeSegundos, std::int32_t longitudeSegundos) const;
    const RegLocalidade* LocalidadeNoLugar(std::int32_t latitudeSegundos, std::int32_t longitudeSegundos) const;

private:
    ListaEstacoes estacoes_;
    ListaLocalidades localidades_;
    // Record positions by (latitude, longitude) seconds, see EstacaoNoLugar.
    std::unordered_map<std::uint64_t, std::size_t> estacoesPorLugar_;
    std::unordered_map<std::uint64_t, std::size_t> localidadesPorLugar_;
    QString arquivo_; // the last file loaded, for the messages
};
