#include "tools/treina/Estacoes.h"

#include "common/Excecoes.h"
#include "estimation/TextoCoordenada.h"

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
    if (!ok || !std::isfinite(v))
        throw EConvertError(
            Utf8(QStringLiteral("%1:%2: '%3' is not a valid floating point value").arg(arquivo).arg(linha).arg(campo)));
    return v;
}

} // namespace

std::vector<Estacao> LeTabelaEstacoes(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EInOutError(Utf8(QStringLiteral("%1: %2").arg(arquivo, f.errorString())));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');

    static const char* const meses[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                          "jul", "ago", "set", "out", "nov", "dez"};
    std::map<QString, int> coluna;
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
    const int iCodigo = indice(QStringLiteral("codigo"));
    const int iNome = indice(QStringLiteral("nome"));
    const int iUf = indice(QStringLiteral("uf"));
    const int iLat = indice(QStringLiteral("latitude"));
    const int iLon = indice(QStringLiteral("longitude"));
    const int iAlt = indice(QStringLiteral("altitude"));
    std::array<int, 12> iMes{};
    for (int m = 0; m < 12; ++m)
        iMes[m] = indice(QString::fromLatin1(meses[m]));
    const auto opcional = [&](const char* nome) {
        const auto it = coluna.find(QLatin1String(nome));
        return it == coluna.end() ? -1 : it->second;
    };
    const int iRMedido = opcional("r_medido");
    const int iFonteRMedido = opcional("fonte_r_medido");
    if ((iRMedido < 0) != (iFonteRMedido < 0))
        throw EConvertError(
            Utf8(QStringLiteral("%1: columns 'r_medido' and 'fonte_r_medido' go together").arg(arquivo)));
    int maior = std::max({iCodigo, iNome, iUf, iLat, iLon, iAlt, iRMedido, iFonteRMedido});
    for (int i : iMes)
        maior = std::max(maior, i);

    std::vector<Estacao> estacoes;
    for (int n = 1; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        if (linha.isEmpty())
            continue;
        const QStringList c = linha.split(u';');
        if (c.size() <= maior)
            throw EConvertError(Utf8(
                QStringLiteral("%1:%2: %3 fields, %4 expected").arg(arquivo).arg(n + 1).arg(c.size()).arg(maior + 1)));
        Estacao e;
        e.codigo = c[iCodigo].trimmed();
        e.nome = c[iNome].trimmed();
        e.uf = c[iUf].trimmed();
        e.latitude = Numero(c[iLat], arquivo, n + 1);
        e.longitude = Numero(c[iLon], arquivo, n + 1);
        e.altitude = Numero(c[iAlt], arquivo, n + 1);
        for (int m = 0; m < 12; ++m)
            e.chuva[m] = Numero(c[iMes[m]], arquivo, n + 1);
        if (iRMedido >= 0 && !(c[iRMedido].trimmed().isEmpty() && c[iFonteRMedido].trimmed().isEmpty())) {
            e.rMedido = Numero(c[iRMedido], arquivo, n + 1);
            e.fonteRMedido = c[iFonteRMedido].trimmed();
            if (!(*e.rMedido > 0.0) || e.fonteRMedido.isEmpty())
                throw EConvertError(Utf8(QStringLiteral("%1:%2: a measured R must be positive and name its source")
                                             .arg(arquivo)
                                             .arg(n + 1)));
        }
        estacoes.push_back(std::move(e));
    }
    return estacoes;
}

double ErosividadeDaEstacao(const Estacao& e) { return e.rMedido ? *e.rMedido : ErosividadeAnual(e.chuva); }

std::int32_t SegundosDeArco(double graus)
{
    if (!(graus >= 0.0 && graus < 100.0))
        throw ERangeError("coordinate outside 0 to 100 degrees");
    const auto segundos = static_cast<std::int32_t>(std::llround(graus * 3600.0));
    if (segundos >= 100 * 3600)
        throw ERangeError("coordinate outside 0 to 100 degrees");
    return segundos;
}

QString TextoCoordenada(double graus) { return TextoDeSegundos(SegundosDeArco(graus)); }

std::array<double, 3> EntradaRede(const Estacao& e, ConvencaoEntrada convencao)
{
    return {ValorCoordenada(convencao, SegundosDeArco(-e.latitude)),
            ValorCoordenada(convencao, SegundosDeArco(-e.longitude)), std::nearbyint(e.altitude)};
}
