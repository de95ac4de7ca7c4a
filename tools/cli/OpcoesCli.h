// The options of pluviar-cli, defined in Opcoes.cpp; the table of commands lists them.

#pragma once

#include "tools/cli/Comandos.h"

namespace cli {

// The extern is required here: a namespace-scope const object without it would have internal
// linkage and would need its own initializer in every file that includes this header. With it,
// every includer names the one object defined elsewhere, so the command table and the command code
// all refer to the same option objects.
extern const OpcaoCli OpcaoExato;
extern const OpcaoCli OpcaoCabecalho;
extern const OpcaoCli OpcaoSemMinhasEstacoes;
extern const OpcaoCli OpcaoId;
extern const OpcaoCli OpcaoMensalLugares;
extern const OpcaoCli OpcaoMensalEstacoes;
extern const OpcaoCli OpcaoMensalGrade;
extern const OpcaoCli OpcaoMensalChuva;
extern const OpcaoCli OpcaoPeriodoEstimar;
extern const OpcaoCli OpcaoPeriodoPerda;
extern const OpcaoCli OpcaoEstagiosFatorC;
extern const OpcaoCli OpcaoEstagiosPerda;
extern const OpcaoCli OpcaoK;
extern const OpcaoCli OpcaoL;
extern const OpcaoCli OpcaoS;
extern const OpcaoCli OpcaoC;
extern const OpcaoCli OpcaoP;
extern const OpcaoCli OpcaoSaida;
extern const OpcaoCli OpcaoPasso;
extern const OpcaoCli OpcaoFormato;
extern const OpcaoCli OpcaoIntervalo;
extern const OpcaoCli OpcaoBalde;
extern const OpcaoCli OpcaoCriterio;
extern const OpcaoCli OpcaoSeparacaoH;
extern const OpcaoCli OpcaoSeparacaoMm;
extern const OpcaoCli OpcaoMinimoMm;
extern const OpcaoCli OpcaoMinimo15Mm;
extern const OpcaoCli OpcaoEnergia;
extern const OpcaoCli OpcaoFalhasMax;
extern const OpcaoCli OpcaoLat;
extern const OpcaoCli OpcaoLon;
extern const OpcaoCli OpcaoAlt;
extern const OpcaoCli OpcaoEventos;

} // namespace cli
