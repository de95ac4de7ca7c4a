/*
 * Cross-checks the data folder's files once they are loaded: the model's stations against the
 * station table, the monthly file against the table and the model, the model against the monthly
 * file, and the model's relief grid against the folder's. Each function indexes one source in a
 * std::map keyed by position in whole seconds or by station code, walks the other source, and
 * returns at the first disagreement a message naming the station and both files. An empty QString
 * means the files agree. The functions share no state and can run in any order.
 */
#include "estimation/ConferenciaDados.h"

#include <QDir>

#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

using Posicao = std::pair<std::int64_t, std::int64_t>;

// Paths in messages use the platform's own separators, so a user can find the named file.
QString Nativo(const QString& arquivo) { return QDir::toNativeSeparators(arquivo); }

// Fixed two decimals for R in messages, so 7423.456 reads "7423.46".
QString Numero(double valor) { return QString::number(valor, 'f', 2); }

} // namespace

QString ConfereModeloComTabela(const DadosModelo& modelo, const QString& arquivoModelo,
                               const std::vector<FichaEstacao>& tabela, const QString& arquivoTabela)
{
    // emplace keeps the first station at a position; a later station at the same seconds is never
    // looked up.
    std::map<Posicao, const EstacaoModelo*> porPosicao;
    for (const EstacaoModelo& e : modelo.estacoes)
        porPosicao.emplace(Posicao(e.latitudeSegundos, e.longitudeSegundos), &e);
    // Only the first mismatch, in table order, is reported.
    for (const FichaEstacao& t : tabela) {
        const auto achada = porPosicao.find(Posicao(t.latitudeSegundos, t.longitudeSegundos));
        if (achada == porPosicao.end())
            return QStringLiteral("a estação %1 de %2 não está entre as estações do modelo %3 (nenhuma linha "
                                  "\"estacao\" na mesma posição)")
                .arg(t.nome, Nativo(arquivoTabela), Nativo(arquivoModelo));
        const EstacaoModelo& m = *achada->second;
        // Altitude must match exactly here, with no tolerance, unlike R below.
        if (m.altitude != t.altitude)
            return QStringLiteral("a estação %1 tem altitude %2 m em %3, mas %4 m na linha \"estacao\" %5 do modelo %6")
                .arg(t.nome)
                .arg(t.altitude)
                .arg(Nativo(arquivoTabela))
                .arg(m.altitude)
                .arg(m.codigo, Nativo(arquivoModelo));
        // Written as !(… <= …) so that a NaN difference fails too. With the 0.5 tolerance, 7400.4
        // against 7400.0 passes and 7401.0 fails.
        if (!(std::abs(m.erosividade - t.erosividade) <= ToleranciaErosividadeTabela))
            return QStringLiteral("a estação %1 tem R %2 em %3, mas %4 na linha \"estacao\" %5 do modelo %6")
                .arg(t.nome, Numero(t.erosividade), Nativo(arquivoTabela), Numero(m.erosividade), m.codigo,
                     Nativo(arquivoModelo));
    }
    return {};
}

QString ConfereMensal(const DistribuicaoMensal& mensal, const QString& arquivoMensal,
                      const std::vector<FichaEstacao>& tabela, const QString& arquivoTabela, const DadosModelo* modelo)
{
    std::map<Posicao, const EstacaoMensal*> porPosicao;
    std::map<QString, const EstacaoMensal*> porCodigo;
    for (const EstacaoMensal& e : mensal.Estacoes()) {
        // The monthly file's degrees are negated and rounded to whole seconds to match the table's
        // and model's keys. For example, -22.5 becomes 81000.
        porPosicao.emplace(Posicao(std::llround(-e.latitude * 3600.0), std::llround(-e.longitude * 3600.0)), &e);
        porCodigo.emplace(e.codigo, &e);
    }
    // Shared by both loops; `onde` finishes the sentence with where the R came from.
    const auto somaErrada = [&](const EstacaoMensal& e, double r, const QString& onde) {
        return QStringLiteral("os doze meses da estação %1 (%2) somam %3 em %4, mas o seu R é %5 %6")
            .arg(e.codigo, e.nome, Numero(e.Erosividade()), Nativo(arquivoMensal), Numero(r), onde);
    };
    for (const FichaEstacao& t : tabela) {
        const auto achada = porPosicao.find(Posicao(t.latitudeSegundos, t.longitudeSegundos));
        // A table station the monthly file lacks is skipped, not reported.
        if (achada == porPosicao.end())
            continue;
        if (!(std::abs(achada->second->Erosividade() - t.erosividade) <= ToleranciaSomaMensal))
            return somaErrada(*achada->second, t.erosividade, QStringLiteral("em ") + Nativo(arquivoTabela));
    }
    // With no model, only the table's stations are checked.
    if (modelo) {
        for (const EstacaoModelo& m : modelo->estacoes) {
            const auto achada = porCodigo.find(m.codigo);
            if (achada == porCodigo.end())
                continue;
            if (!(std::abs(achada->second->Erosividade() - m.erosividade) <= ToleranciaSomaMensal))
                return somaErrada(*achada->second, m.erosividade, QStringLiteral("no modelo"));
        }
    }
    return {};
}

QString ConfereModeloComMensal(const DadosModelo& modelo, const QString& arquivoModelo,
                               const DistribuicaoMensal& mensal, const QString& arquivoMensal)
{
    std::map<QString, const EstacaoMensal*> porCodigo;
    for (const EstacaoMensal& e : mensal.Estacoes())
        porCodigo.emplace(e.codigo, &e);
    std::map<QString, const EstacaoModelo*> doModelo;
    for (const EstacaoModelo& m : modelo.estacoes)
        doModelo.emplace(m.codigo, &m);
    std::set<QString> fora;
    for (const EstacaoFora& e : modelo.fora)
        fora.insert(e.codigo);
    // First pass: every monthly station must be a model station or one the model lists in `fora`.
    // Stations in `fora` are only excused here. The second pass neither requires them in the
    // monthly file nor checks their position or R.
    for (const EstacaoMensal& e : mensal.Estacoes())
        if (!doModelo.contains(e.codigo) && !fora.contains(e.codigo))
            return QStringLiteral("a estação %1 (%2) de %3 não é uma estação do modelo %4")
                .arg(e.codigo, e.nome, Nativo(arquivoMensal), Nativo(arquivoModelo));
    for (const EstacaoModelo& m : modelo.estacoes) {
        const auto achada = porCodigo.find(m.codigo);
        if (achada == porCodigo.end())
            return QStringLiteral("a estação %1 (%2) do modelo %3 falta em %4")
                .arg(m.codigo, m.nome, Nativo(arquivoModelo), Nativo(arquivoMensal));
        const EstacaoMensal& e = *achada->second;
        // Same degrees-to-seconds conversion as ConfereMensal, so a station matched by code must
        // also land on the model's exact second.
        if (std::llround(-e.latitude * 3600.0) != m.latitudeSegundos ||
            std::llround(-e.longitude * 3600.0) != m.longitudeSegundos)
            return QStringLiteral("a estação %1 (%2) está em outra posição em %3 que no modelo %4")
                .arg(m.codigo, m.nome, Nativo(arquivoMensal), Nativo(arquivoModelo));
        // Allows half a metre, so 612.4 against 612 passes and 612.6 fails.
        if (!(std::abs(e.altitude - m.altitude) <= 0.5))
            return QStringLiteral("a estação %1 (%2) tem altitude %3 m em %4, mas %5 m no modelo %6")
                .arg(m.codigo, m.nome, QString::number(e.altitude), Nativo(arquivoMensal))
                .arg(m.altitude)
                .arg(Nativo(arquivoModelo));
        if (!(std::abs(e.Erosividade() - m.erosividade) <= ToleranciaSomaMensal))
            return QStringLiteral("os doze meses da estação %1 (%2) somam %3 em %4, mas o seu R é %5 no modelo %6")
                .arg(m.codigo, m.nome, Numero(e.Erosividade()), Nativo(arquivoMensal), Numero(m.erosividade),
                     Nativo(arquivoModelo));
    }
    return {};
}

QString ConfereGradeDoModelo(const DadosModelo& modelo, const QString& arquivoModelo, const QString& sha256Grade,
                             std::int32_t linhas, std::int32_t colunas, const QString& arquivoGrade)
{
    // All three must match. The SHA-256 strings are compared exactly, so the same digest in
    // another letter case differs.
    if (modelo.relevoSha256 == sha256Grade && modelo.relevoLinhas == linhas && modelo.relevoColunas == colunas)
        return {};
    // Placeholders are filled in order: %1, %2, %3, then %4 and %5 together, then %6, %7 and %8.
    return QStringLiteral("o modelo %1 foi treinado sobre outra grade de relevo (%2 × %3, SHA-256 %4) que a da pasta, "
                          "%5 (%6 × %7, SHA-256 %8)")
        .arg(Nativo(arquivoModelo))
        .arg(modelo.relevoLinhas)
        .arg(modelo.relevoColunas)
        .arg(modelo.relevoSha256, Nativo(arquivoGrade))
        .arg(linhas)
        .arg(colunas)
        .arg(sha256Grade);
}
