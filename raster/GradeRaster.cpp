#include "raster/GradeRaster.h"

#include "common/Excecoes.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

double GradeRaster::LatitudeSulDoCentro(std::int32_t linha) const
{
    // Half seconds are exact in a double, so the division is the only rounding.
    return GrausDeSegundos(norteSegundos + (linha + 0.5) * passoSegundos);
}

double GradeRaster::LongitudeOesteDoCentro(std::int32_t coluna) const
{
    return GrausDeSegundos(oesteSegundos - (coluna + 0.5) * passoSegundos);
}

std::array<double, 6> GradeRaster::Geotransformacao() const
{
    return {GrausDeSegundos(-oesteSegundos), PassoGraus(), 0.0, GrausDeSegundos(-norteSegundos), 0.0, -PassoGraus()};
}

GradeRaster GradeSobre(const Limites& limites, std::int32_t passoSegundos)
{
    if (passoSegundos < 1 || passoSegundos > PassoMaximoSegundos)
        throw ERangeError(QStringLiteral("O passo da grade deve ficar entre 1 e %1 segundos (pedido: %2).")
                              .arg(PassoMaximoSegundos)
                              .arg(passoSegundos)
                              .toStdString());
    const bool finitos = std::isfinite(limites.latMin) && std::isfinite(limites.latMax) &&
                         std::isfinite(limites.lonMin) && std::isfinite(limites.lonMax);
    if (!finitos || !(limites.latMin < limites.latMax) || !(limites.lonMin < limites.lonMax) || limites.latMax > 90.0 ||
        limites.lonMax > 180.0 || limites.latMin < 0.0 || limites.lonMin < 0.0)
        throw ERangeError("Os limites da grade não formam um retângulo válido.");

    const double passo = passoSegundos;
    const auto multiploAbaixo = [passo](double graus) {
        return static_cast<std::int32_t>(std::floor(graus * 3600.0 / passo)) * static_cast<std::int32_t>(passo);
    };
    const auto multiploAcima = [passo](double graus) {
        return static_cast<std::int32_t>(std::ceil(graus * 3600.0 / passo)) * static_cast<std::int32_t>(passo);
    };
    GradeRaster grade;
    grade.passoSegundos = passoSegundos;
    grade.norteSegundos = multiploAbaixo(limites.latMin);
    grade.oesteSegundos = multiploAcima(limites.lonMax);
    grade.linhas = (multiploAcima(limites.latMax) - grade.norteSegundos) / passoSegundos;
    grade.colunas = (grade.oesteSegundos - multiploAbaixo(limites.lonMin)) / passoSegundos;
    return grade;
}

namespace {

void CalculaLinha(const GradeRaster& grade, std::int32_t linhaNoBloco, BlocoGrade& bloco, const FuncaoDentro& dentro,
                  const FuncaoEstimativa& estima, bool mensal)
{
    const auto guarda = [](double valor) { return std::isfinite(valor) ? static_cast<float>(valor) : SemDados; };
    const double latSul = grade.LatitudeSulDoCentro(bloco.linhaInicial + linhaNoBloco);
    const std::size_t tamanhoBanda = static_cast<std::size_t>(bloco.linhas) * bloco.colunas;
    float* const linha = bloco.valores.data() + static_cast<std::size_t>(linhaNoBloco) * bloco.colunas;
    for (std::int32_t coluna = 0; coluna < bloco.colunas; ++coluna) {
        const double lonOeste = grade.LongitudeOesteDoCentro(coluna);
        if (!dentro(latSul, lonOeste))
            continue; // the block starts as "no data"
        const EstimativaCelula estimativa = estima(latSul, lonOeste);
        linha[coluna] = guarda(estimativa.erosividade);
        linha[tamanhoBanda + coluna] = guarda(estimativa.meiaLargura90);
        if (mensal && estimativa.mensal) {
            for (int mes = 0; mes < MesesDaGrade; ++mes)
                linha[(BandasAnuais + mes) * tamanhoBanda + coluna] = guarda((*estimativa.mensal)[mes]);
        }
    }
}

// Rows [linhaInicial, linhaInicial + linhas) of the grid, every cell "no data"; ERangeError
// when they are not all in the grid.
BlocoGrade BlocoSemDados(const GradeRaster& grade, std::int32_t linhaInicial, std::int32_t linhas, bool mensal)
{
    if (linhaInicial < 0 || linhas < 0 || linhaInicial + linhas > grade.linhas)
        throw ERangeError(QStringLiteral("As linhas %1 a %2 não estão na grade de %3 linhas.")
                              .arg(linhaInicial)
                              .arg(linhaInicial + linhas - 1)
                              .arg(grade.linhas)
                              .toStdString());
    BlocoGrade bloco;
    bloco.linhaInicial = linhaInicial;
    bloco.linhas = linhas;
    bloco.colunas = grade.colunas;
    bloco.bandas = mensal ? BandasComMensal : BandasAnuais;
    bloco.valores.assign(static_cast<std::size_t>(bloco.bandas) * linhas * grade.colunas, SemDados);
    return bloco;
}

// The rows of a block computed by worker threads. Rows are handed out in order, one at a
// time, so that a slow region of the state does not leave the other threads idle. Rows are
// only started in increasing order, so every row before a failing one has been started and
// finishes or fails too: the error kept (the one of the first failing row) is the same on
// every run.
class CalculoEmParalelo {
public:
    CalculoEmParalelo(const GradeRaster& grade, BlocoGrade& bloco, const FuncaoDentro& dentro,
                      const FabricaDeEstimativa& fabrica, bool mensal, unsigned threads)
        : grade_(grade), bloco_(bloco), dentro_(dentro), fabrica_(fabrica), mensal_(mensal), ativas_(threads),
          linhaDoErro_(bloco.linhas)
    {
    }

    // The work of one of the `threads` workers: rows until none is left or one has failed.
    void Trabalha()
    {
        FuncaoEstimativa estima;
        try {
            estima = fabrica_();
        } catch (...) {
            Falha(-1); // before any row
        }
        for (;;) {
            if (parar_.load(std::memory_order_relaxed))
                break;
            const std::int32_t linha = proxima_.fetch_add(1);
            if (linha >= bloco_.linhas)
                break;
            try {
                CalculaLinha(grade_, linha, bloco_, dentro_, estima, mensal_);
            } catch (...) {
                Falha(linha);
            }
            const std::lock_guard<std::mutex> bloqueio(trava_);
            ++prontas_;
            avanco_.notify_one();
        }
        const std::lock_guard<std::mutex> bloqueio(trava_);
        --ativas_;
        avanco_.notify_one();
    }

    // Until every worker has ended, the rows done as they come, while no row has failed.
    void Relata(const FuncaoProgresso& progresso)
    {
        const std::int32_t linhas = bloco_.linhas;
        std::unique_lock<std::mutex> bloqueio(trava_);
        std::int32_t relatadas = -1;
        while (ativas_ > 0) {
            avanco_.wait(bloqueio, [&] { return ativas_ == 0 || prontas_ != relatadas; });
            if (progresso && prontas_ != relatadas && !erro_ && ativas_ > 0) {
                relatadas = prontas_;
                bloqueio.unlock();
                progresso(linhas > 0 ? static_cast<double>(relatadas) / linhas : 1.0);
                bloqueio.lock();
            } else {
                relatadas = prontas_;
            }
        }
    }

    // The first failing row's error, once the workers have ended; null when none failed.
    std::exception_ptr Erro() const { return erro_; }

private:
    void Falha(std::int32_t linha)
    {
        const std::lock_guard<std::mutex> bloqueio(trava_);
        if (linha < linhaDoErro_) {
            linhaDoErro_ = linha;
            erro_ = std::current_exception();
        }
        parar_ = true;
    }

    const GradeRaster& grade_;
    BlocoGrade& bloco_;
    const FuncaoDentro& dentro_;
    const FabricaDeEstimativa& fabrica_;
    const bool mensal_;
    std::atomic<std::int32_t> proxima_{0};
    std::atomic<bool> parar_{false};
    std::mutex trava_;
    std::condition_variable avanco_;
    std::int32_t prontas_ = 0;
    unsigned ativas_;
    std::int32_t linhaDoErro_;
    std::exception_ptr erro_;
};

} // namespace

BlocoGrade CalculaBloco(const GradeRaster& grade, std::int32_t linhaInicial, std::int32_t linhas,
                        const FuncaoDentro& dentro, const FuncaoEstimativa& estima, const OpcoesCalculo& opcoes,
                        const FuncaoProgresso& progresso)
{
    // Every thread calls the one function given.
    return CalculaBloco(
        grade, linhaInicial, linhas, dentro, [&estima] { return FuncaoEstimativa(std::cref(estima)); }, opcoes,
        progresso);
}

BlocoGrade CalculaBloco(const GradeRaster& grade, std::int32_t linhaInicial, std::int32_t linhas,
                        const FuncaoDentro& dentro, const FabricaDeEstimativa& fabrica, const OpcoesCalculo& opcoes,
                        const FuncaoProgresso& progresso)
{
    BlocoGrade bloco = BlocoSemDados(grade, linhaInicial, linhas, opcoes.bandasMensais);
    unsigned threads = opcoes.threads != 0 ? opcoes.threads : std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max(linhas, 1)));

    CalculoEmParalelo calculo(grade, bloco, dentro, fabrica, opcoes.bandasMensais, threads);
    {
        std::vector<std::jthread> trabalhadores;
        trabalhadores.reserve(threads);
        for (unsigned t = 0; t < threads; ++t)
            trabalhadores.emplace_back([&calculo] { calculo.Trabalha(); });
        // The caller's thread only reports, so that the progress callback never runs elsewhere.
        calculo.Relata(progresso);
    }
    if (const std::exception_ptr erro = calculo.Erro())
        std::rethrow_exception(erro);
    if (progresso)
        progresso(1.0);
    return bloco;
}
