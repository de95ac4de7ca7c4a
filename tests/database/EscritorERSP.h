#pragma once
// Builds small ERSP.bin files, and the text matrix files beside them, for tests. Texts
// are given in UTF-8 and stored in Windows-1252, as the real file stores them.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace ersp {

struct Estacao {
    QString nome;
    double erosividade = 0.0;
    std::int16_t altitude = 0;
    QString latitude;
    QString longitude;
};

struct Localidade {
    QString nome;
    QString latitude;
    QString longitude;
};

inline QByteArray Cp1252(const QString& texto)
{
    QStringEncoder codificador("windows-1252");
    QByteArray bytes = codificador(texto);
    if (codificador.hasError())
        throw std::invalid_argument("texto fora do Windows-1252");
    return bytes;
}

// A short text field: length byte, the bytes, then `enchimento` up to the capacity.
inline void AnexaTexto(QByteArray& saida, const QByteArray& bytes, int capacidade, char enchimento = '\x5A')
{
    if (bytes.size() > capacidade)
        throw std::invalid_argument("texto maior que o campo");
    saida.append(static_cast<char>(bytes.size()));
    saida.append(bytes);
    saida.append(QByteArray(capacidade - bytes.size(), enchimento));
}

inline void AnexaU16(QByteArray& saida, std::uint16_t v)
{
    saida.append(static_cast<char>(v & 0xFF));
    saida.append(static_cast<char>(v >> 8));
}

inline QByteArray RegistroEstacao(const Estacao& e)
{
    QByteArray r;
    AnexaTexto(r, Cp1252(e.nome), 68);
    char bytes[8];
    std::memcpy(bytes, &e.erosividade, 8); // the test machines are little-endian
    r.append(bytes, 8);
    AnexaU16(r, static_cast<std::uint16_t>(e.altitude));
    AnexaTexto(r, Cp1252(e.latitude), 9);
    AnexaTexto(r, Cp1252(e.longitude), 9);
    return r;
}

inline QByteArray RegistroLocalidade(const Localidade& l)
{
    QByteArray r;
    AnexaTexto(r, Cp1252(l.nome), 68);
    AnexaTexto(r, Cp1252(l.latitude), 9);
    AnexaTexto(r, Cp1252(l.longitude), 9);
    return r;
}

inline QByteArray Monta(const std::vector<Estacao>& estacoes, const std::vector<Localidade>& localidades,
                        char reservado = 0, const QByteArray& sobra = {})
{
    QByteArray saida(1, reservado);
    AnexaU16(saida, static_cast<std::uint16_t>(estacoes.size()));
    for (const auto& e : estacoes)
        saida.append(RegistroEstacao(e));
    AnexaU16(saida, static_cast<std::uint16_t>(localidades.size()));
    for (const auto& l : localidades)
        saida.append(RegistroLocalidade(l));
    return saida + sobra;
}

inline void Grava(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size())
        throw std::runtime_error("não foi possível gravar " + caminho.toStdString());
}

// A text matrix file of the data folder (network parameters, altitude grid): the shape,
// then the numbers row by row, each with all its digits.
inline void GravaMatriz(const QString& pasta, const char* nome, int linhas, int colunas,
                        const std::vector<double>& valores)
{
    QByteArray texto = QByteArray::number(linhas) + ' ' + QByteArray::number(colunas) + '\n';
    for (double v : valores)
        texto += QByteArray::number(v, 'g', 17) + ' ';
    Grava(pasta + QLatin1Char('/') + QLatin1String(nome), texto + '\n');
}

} // namespace ersp
