#include "VistaErosividade.h"

#include "Localizacao.h"
#include "MarcaMapa.h"
#include "RelatorioErros.h"
#include "TMap.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

VistaErosividade::VistaErosividade(WidgetMapa* mapa, MarcaMapa* marca) : mapa_(mapa), marca_(marca) {}

VistaErosividade::~VistaErosividade()
{
    if (calculo_)
        calculo_->waitForFinished();
}

void VistaErosividade::Calcula(Estimativa estima, std::vector<Estacao> estacoes)
{
    estacoes_ = std::move(estacoes);
    std::vector<QPointF> pontos;
    for (const Estacao& estacao : estacoes_)
        pontos.push_back(estacao.pixel);
    // The worker holds what it reads from the map: the inside test shared, the transform
    // copied, so a layer loaded meanwhile changes neither.
    const std::shared_ptr<const InteriorEstado> interior = mapa_->Mapa().InteriorCompartilhado();
    const TransformacaoMapa transformacao = mapa_->Mapa().Transformacao();
    calculo_ = std::make_unique<QFutureWatcher<SuperficieMapa>>();
    QObject::connect(calculo_.get(), &QFutureWatcher<SuperficieMapa>::finished, mapa_, [this, pontos] {
        marca_->MostraAvisoCalculando(false);
        RelatorioErros::Protege(mapa_, [&] { mapa_->DefineSuperficie(calculo_->result(), pontos); });
    });
    marca_->MostraAvisoCalculando(mapa_->Mapa().MostrandoErosividade());
    calculo_->setFuture(QtConcurrent::run(
        [interior, transformacao, estima] { return CalculaSuperficie(*interior, transformacao, estima); }));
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
