#include "querywindow/janela/VistaErosividade.h"

#include "common/erros/RelatorioErros.h"
#include "location/Localizacao.h"
#include "map/WidgetMapa.h"
#include "querywindow/janela/MarcaMapa.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

VistaErosividade::VistaErosividade(WidgetMapa* mapa, MarcaMapa* marca) : mapa_(mapa), marca_(marca) {}

VistaErosividade::~VistaErosividade() { Para(); }

void VistaErosividade::Para()
{
    if (!calculo_)
        return;
    parar_->store(true);
    calculo_->waitForFinished();
    marca_->MostraAvisoCalculando(false);
}

void VistaErosividade::Calcula(Estimativa estima, std::vector<Estacao> estacoes)
{
    Para();
    estacoes_ = std::move(estacoes);
    std::vector<QPointF> pontos;
    for (const Estacao& estacao : estacoes_)
        pontos.push_back(estacao.pixel);
    // The worker holds what it reads from the map: the inside test shared, the transform
    // copied, so a layer loaded meanwhile changes neither.
    const std::shared_ptr<const InteriorEstado> interior = mapa_->Mapa().InteriorCompartilhado();
    const TransformacaoMapa transformacao = mapa_->Mapa().Transformacao();
    parar_ = std::make_shared<std::atomic<bool>>(false);
    calculo_ = std::make_unique<QFutureWatcher<std::optional<SuperficieMapa>>>();
    QObject::connect(calculo_.get(), &QFutureWatcher<std::optional<SuperficieMapa>>::finished, mapa_, [this, pontos] {
        marca_->MostraAvisoCalculando(false);
        RelatorioErros::Protege(mapa_, [&] {
            if (const std::optional<SuperficieMapa> superficie = calculo_->result())
                mapa_->DefineSuperficie(*superficie, pontos);
        });
    });
    marca_->MostraAvisoCalculando(mapa_->Mapa().MostrandoErosividade());
    calculo_->setFuture(QtConcurrent::run(
        [interior, transformacao, estima = std::move(estima), parar = parar_]() -> std::optional<SuperficieMapa> {
            // Thrown out of the estimate to leave the loop at once; caught here only.
            struct Parado {};
            try {
                return CalculaSuperficie(*interior, transformacao, [&](double latSul, double lonOeste) {
                    if (parar->load(std::memory_order_relaxed))
                        throw Parado{};
                    return estima(latSul, lonOeste);
                });
            } catch (const Parado&) {
                return std::nullopt;
            }
        }));
}

void VistaErosividade::Mostra(bool mostra)
{
    mapa_->MostraErosividade(mostra);
    marca_->MostraAvisoCalculando(mostra && calculo_ && calculo_->isRunning());
}

QString VistaErosividade::TextoSob(int x, int y) const
{
    const MapaEstado& mapa = mapa_->Mapa();
    if (!mapa.VistaDeErosividade())
        return {};
    QString texto;
    if (const float valor = mapa.Superficie()->Valor(x, y); !std::isnan(valor))
        texto += QStringLiteral("   ≈ %1 MJ mm h⁻¹ ha⁻¹ ano⁻¹").arg(NumeroPtBr(valor));
    for (const Estacao& estacao : estacoes_)
        if (std::hypot(estacao.pixel.x() - x, estacao.pixel.y() - y) <= 4.0)
            texto += QStringLiteral("   Estação %1").arg(estacao.nome);
    return texto;
}
