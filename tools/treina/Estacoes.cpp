/*
 * Reads the semicolon-separated station table and turns a station's degrees into the whole
 * seconds, coordinate text, network input and model record the rest of the program uses.
 * ColunasDoCabecalho maps the header's names to field indices once, then LeEstacao reads every
 * non-blank later line against those indices, so columns may come in any order. Bad numbers, short
 * lines and missing columns raise EConvertError naming the file and line. Every position passes
 * through SegundosDeArco with south and west made positive, so the recorded place, the text and
 * the network input all derive from the same rounded seconds.
 */
#include "tools/treina/Estacoes.h"

#include "common/Coordenada.h"
#include "common/Excecoes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include <QFile>
#include <QStringList>

namespace {

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

double Numero(const QString& campo, const QString& arquivo, int linha)
{
    bool ok = false;
    const double v = campo.trimmed().toDouble(&ok); // always the C locale: "." as decimal point
    // The isfinite test also turns away an infinite or NaN value that parses as a number.
    if (!ok || !std::isfinite(v))
        throw EConvertError(
            Utf8(QStringLiteral("%1:%2: '%3' is not a valid floating point value").arg(arquivo).arg(linha).arg(campo)));
    return v;
}

// Where each field is in the table's lines, by the header's names; -1 for an optional
// column absent.
struct Colunas {
    // Each is a field index in a split line; rMedido and fonteRMedido are -1 when their columns
    // are absent.
    int codigo, nome, uf, latitude, longitude, altitude;
    std::array<int, 12> mes{};
    int rMedido, fonteRMedido;
    // The last column a line must reach.
    int maior;
};

Colunas ColunasDoCabecalho(const QStringList& linhas, const QString& arquivo)
{
    static const char* const meses[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                          "jul", "ago", "set", "out", "nov", "dez"};
    std::map<QString, int> coluna;
    // With an empty header no name is known, so the first required lookup, codigo, throws.
    if (!linhas.isEmpty()) {
        const QStringList cab = linhas.front().split(u';');
        for (int i = 0; i < cab.size(); ++i)
            coluna.emplace(cab[i].trimmed().toLower(), i);
    }
    auto indice = [&](const QString& nome) {
        const auto it = coluna.find(nome);
        if (it == coluna.end())
            throw EConvertError(Utf8(QStringLiteral("%1: column '%2' is missing").arg(arquivo, nome)));
        return it->second;
    };
    Colunas c;
    c.codigo = indice(QStringLiteral("codigo"));
    c.nome = indice(QStringLiteral("nome"));
    c.uf = indice(QStringLiteral("uf"));
    c.latitude = indice(QStringLiteral("latitude"));
    c.longitude = indice(QStringLiteral("longitude"));
    c.altitude = indice(QStringLiteral("altitude"));
    for (int m = 0; m < 12; ++m)
        c.mes[m] = indice(QString::fromLatin1(meses[m]));
    const auto opcional = [&](const char* nome) {
        const auto it = coluna.find(QLatin1String(nome));
        return it == coluna.end() ? -1 : it->second;
    };
    c.rMedido = opcional("r_medido");
    c.fonteRMedido = opcional("fonte_r_medido");
    // One optional column without the other is refused, since LeEstacao reads them as a pair.
    if ((c.rMedido < 0) != (c.fonteRMedido < 0))
        throw EConvertError(
            Utf8(QStringLiteral("%1: columns 'r_medido' and 'fonte_r_medido' go together").arg(arquivo)));
    // An absent optional column's -1 never wins over the required indices; with dez last at index
    // 17, every line needs 18 fields.
    c.maior = std::max({c.codigo, c.nome, c.uf, c.latitude, c.longitude, c.altitude, c.rMedido, c.fonteRMedido});
    for (int i : c.mes)
        c.maior = std::max(c.maior, i);
    return c;
}

// The station of line `n` (from 1) of the table, split into its fields `c`.
Estacao LeEstacao(const QStringList& c, const Colunas& col, const QString& arquivo, int n)
{
    // Extra fields beyond the last used column are accepted; only short lines fail.
    if (c.size() <= col.maior)
        throw EConvertError(
            Utf8(QStringLiteral("%1:%2: %3 fields, %4 expected").arg(arquivo).arg(n).arg(c.size()).arg(col.maior + 1)));
    Estacao e;
    e.codigo = c[col.codigo].trimmed();
    e.nome = c[col.nome].trimmed();
    e.uf = c[col.uf].trimmed();
    e.latitude = Numero(c[col.latitude], arquivo, n);
    e.longitude = Numero(c[col.longitude], arquivo, n);
    e.altitude = Numero(c[col.altitude], arquivo, n);
    for (int m = 0; m < 12; ++m)
        e.chuva[m] = Numero(c[col.mes[m]], arquivo, n);
    // Both fields blank means no measured R; if only one is blank, either Numero throws on the
    // empty number or the check below throws on the empty source.
    if (col.rMedido >= 0 && !(c[col.rMedido].trimmed().isEmpty() && c[col.fonteRMedido].trimmed().isEmpty())) {
        e.rMedido = Numero(c[col.rMedido], arquivo, n);
        e.fonteRMedido = c[col.fonteRMedido].trimmed();
        if (!(*e.rMedido > 0.0) || e.fonteRMedido.isEmpty())
            throw EConvertError(
                Utf8(QStringLiteral("%1:%2: a measured R must be positive and name its source").arg(arquivo).arg(n)));
    }
    return e;
}

} // namespace

std::vector<Estacao> LeTabelaEstacoes(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EInOutError(Utf8(QStringLiteral("%1: %2").arg(arquivo, f.errorString())));
    // Text mode turns CRLF into LF, so splitting on '\n' leaves no stray '\r'.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    const Colunas colunas = ColunasDoCabecalho(linhas, arquivo);
    std::vector<Estacao> estacoes;
    for (int n = 1; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        if (!linha.isEmpty())
            estacoes.push_back(LeEstacao(linha.split(u';'), colunas, arquivo, n + 1));
    }
    return estacoes;
}

double ErosividadeDaEstacao(const Estacao& e) { return e.rMedido ? *e.rMedido : ErosividadeAnual(e.chuva); }

std::int32_t SegundosDeArco(double graus)
{
    // The negated test also rejects NaN. The second test catches rounding that carries up: 99.9999
    // degrees is 359999.64 seconds, which rounds to 360000, that is 100 degrees.
    if (!(graus >= 0.0 && graus < 100.0))
        throw ERangeError("coordinate outside 0 to 100 degrees");
    const std::int32_t segundos = SegundosArredondados(graus);
    if (segundos >= 100 * 3600)
        throw ERangeError("coordinate outside 0 to 100 degrees");
    return segundos;
}

QString TextoCoordenada(double graus) { return TextoDeSegundos(SegundosDeArco(graus)); }

// The table writes south and west as negative, so negating gives the positive degrees
// SegundosDeArco takes; a station north or east of zero throws.
Coordenada LugarDaEstacao(const Estacao& e) { return {SegundosDeArco(-e.latitude), SegundosDeArco(-e.longitude)}; }

FichaEstacao FichaDaEstacao(const Estacao& e, const std::array<double, 3>& entrada, double erosividade)
{
    FichaEstacao f;
    // Copies only the identity fields Estacao inherits.
    static_cast<IdentidadeEstacao&>(f) = e;
    const Coordenada lugar = LugarDaEstacao(e);
    f.latitudeSegundos = lugar.latitudeSegundos;
    f.longitudeSegundos = lugar.longitudeSegundos;
    // entrada[2] is already rounded to whole metres by EntradaRede, so the cast loses nothing.
    f.altitude = static_cast<std::int32_t>(entrada[2]);
    f.erosividade = erosividade;
    return f;
}

std::array<double, 3> EntradaRede(const Estacao& e, ConvencaoEntrada convencao)
{
    // nearbyint under the default rounding mode sends halves to even: 812.5 m gives 812.
    return {ValorCoordenada(convencao, SegundosDeArco(-e.latitude)),
            ValorCoordenada(convencao, SegundosDeArco(-e.longitude)), std::nearbyint(e.altitude)};
}
