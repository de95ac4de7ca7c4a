#include "PlanoPerda.h"

void PlanoPerda::DefinePeriodo(std::optional<Periodo> periodo)
{
    if (periodo == periodo_)
        return;
    periodo_ = std::move(periodo);
    emit periodoMudou();
}

void PlanoPerda::DefineEstagios(std::vector<EstagioCultura> estagios)
{
    estagios_ = std::move(estagios);
    emit estagiosMudaram();
}
