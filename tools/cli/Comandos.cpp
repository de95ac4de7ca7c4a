// The table of pluviar-cli's commands. Each description documents the command's columns;
// the options' own help is in Opcoes.cpp.

#include "tools/cli/Comandos.h"
#include "tools/cli/OpcoesCli.h"

namespace cli {

namespace {

// Help text for estacoes, used as the table entry's descripcao: every line starts with two spaces
// and the text ends with a newline, which the help expects. The column names here are kept by hand
// in step with the header that Estacoes writes ("nome;…;erosividade" plus ";superficie"), so
// renaming or adding a column means changing both.
constexpr char DescricaoEstacoes[] = R"(  Escreve uma linha por estação, na ordem do arquivo ERSP.bin:
    nome;latitude;longitude;altitude;erosividade;superficie
  (altitude em metros, com sinal; erosividade com todos os algarismos).
  "erosividade" é o valor armazenado da estação (normais do INMET pela
  equação de Lombardi Neto e Moldenhauer), o que o programa usa nela;
  "superficie" é o valor do modelo no mesmo lugar e altitude, o que o mapa e a
  grade usam ali: o modelo não passa exatamente pelas estações (vazia quando a
  pasta não permite estimar).
)";

// Shown after the synopsis of localidades. It lists the columns in the order of each line, so a
// change to the columns that command writes must be copied here by hand, because the help is not
// built from the code that writes them.
constexpr char DescricaoLocalidades[] = R"(  Escreve uma linha por localidade, na ordem do arquivo ERSP.bin:
    nome;latitude;longitude;altitude;erosividade;origem_altitude
  A altitude é a oficial da sede do município (IBGE, arquivo
  altitudes-sedes.csv) ou, sem esse arquivo, a da grade de altitudes; a
  erosividade é a estimativa do modelo nessa altitude.
)";

// The longest description, because estimar's rules are shared by fator-c and perda, whose help
// points here. The column order it gives matches RespostaLugares::EscreveCabecalho: the added
// columns come after avisos and before origem_altitude. The error line it shows matches
// LinhaDeErro. The skipped first line matches LinhaLugar::EhCabecalho, which requires no digit in
// either coordinate.
constexpr char DescricaoEstimar[] = R"(  Lê da entrada padrão um lugar por linha,
    latitude;longitude;altitude
  e escreve, para cada um,
    latitude;longitude;altitude;erosividade;fonte;intervalo90;avisos;
    origem_altitude;superficie;intervalo90_superficie
  (as colunas de --mensal e de --periodo vêm depois de avisos).
  Latitude e longitude são textos de coordenada como se digitam na janela
  (22°30'10") ou graus decimais (22.5 ou 22,5); sul e oeste são positivos, e um
  sinal de menos também é lido como sul ou oeste. Graus decimais viram o
  segundo inteiro mais próximo (22.9 dá 22°54'00"); minutos e segundos vão de
  0 a 59. A altitude é um número de metros (arredondado), de -100 a 3000, sem
  separador de milhar (1.200 ou 1,200 é recusado como ambíguo); vazia, é a da
  estação quando os textos são os de uma estação, a da sede quando são os de
  uma localidade e, nos demais lugares, a da grade de altitudes. A saída
  mostra a altitude usada e, em origem_altitude, de onde ela vem: "estacao",
  "sede" (altitude oficial do IBGE), "digitada" ou "grade" (aproximada, da
  grade de relevo de 5'; informe a altitude real sempre que a souber).
  Cada lugar passa pelos mesmos testes do botão Calcular: os limites do estado
  e o contorno do mapa.
  A erosividade sai arredondada como no relatório; com --exato, com todos os
  algarismos. A fonte é "estacao" quando os textos são os de uma estação,
  "rede" quando o valor é estimado e "rede+usuario" quando a estimativa usou
  também as suas próprias estações (veja minhas-estacoes). intervalo90 é a
  meia largura do intervalo de 90 % da estimativa (vazia para uma estação ou
  quando os dados não a fornecem); avisos diz quando a estimativa merece
  cautela. No lugar de uma estação, as duas últimas colunas dão o valor da
  superfície do modelo ali e a meia largura do seu intervalo de 90 %: a
  erosividade da linha continua a ser a da estação, usada pelo resto do
  programa; a superfície é a que o mapa e a grade mostram ali. Nos demais
  lugares as duas ficam vazias.
  Uma linha que falha sai como
    latitude;longitude;altitude;;erro: MENSAGEM;;…;
  e as demais linhas continuam. Uma primeira linha sem nenhum algarismo na
  latitude nem na longitude é um cabeçalho (latitude;longitude;altitude, por
  exemplo) e é pulada. As respostas saem em blocos, e todas as prontas saem
  antes de o programa esperar pela linha seguinte: quem manda uma linha por
  vez recebe cada resposta de imediato. Num terminal, o programa diz na saída
  de erros o que espera; termine a entrada com Ctrl+D.
  Com --periodo INICIO:FIM (datas AAAA-MM-DD, as duas incluídas), cada linha
  ganha as colunas
    periodo_inicio;periodo_fim;erosividade_periodo;fracao_ano;
    intervalo90_periodo
  a erosividade do período (MJ mm h-1 ha-1), a sua fração do ano (de 0 a 1,
  maior que 1 em mais de um ano) e a meia largura do intervalo de 90 % do
  fator R multiplicada por essa fração. A EI30 de cada mês se reparte
  igualmente pelos dias do mês (fevereiro bissexto: 29 dias).
)";

// fator-c reuses estimar's loop and adds its own columns after avisos through ColunasExtras. The
// number of fracao_estagio columns therefore depends on how many stages the --estagios file has,
// which is why the help writes them as 1…N.
constexpr char DescricaoFatorC[] = R"(  Lê os lugares como estimar (veja pluviar-cli estimar --help) e acrescenta,
  depois de avisos, o fator C da cultura no lugar:
    fator_c;fracao_estagio_1;...;fracao_estagio_N
  C é a soma das razões de perda de solo de cada estágio ponderadas pela
  fração da erosividade do ano que cai no estágio (frações na ordem do
  arquivo). O arquivo de --estagios tem o cabeçalho
    estagio;inicio;razao
  e uma linha por estágio: nome, dia em que começa (DD/MM) e razão de perda de
  solo (0 a 1, vírgula ou ponto decimal). Cada estágio dura até o começo do
  seguinte; o último continua no ano seguinte.
)";

// perda adds exactly five columns after avisos. With --periodo, R is the period's erosivity, so
// erosividade_usada can differ from the erosividade column earlier on the same line.
constexpr char DescricaoPerda[] = R"(  Lê os lugares como estimar (veja pluviar-cli estimar --help) e acrescenta,
  depois de avisos, a perda de solo A = R K LS C P:
    erosividade_usada;ls;fator_c;perda;intervalo90_perda
  R é a erosividade do ano ou, com --periodo, a do período; LS =
  0,00984 L^0,63 S^1,18 (Bertoni e Lombardi Neto, 1990); A em t ha-1 no ano ou
  no período. O intervalo de 90 % de A vem só da incerteza de R.
)";

// grade writes a file rather than standard output, so this text describes the GeoTIFF's bands
// instead of columns. It also gives the exit code 1 for cells left without an estimate, in
// addition to the shared codes in Cli.h.
constexpr char DescricaoGrade[] = R"(  Escreve a erosividade de todo o estado num GeoTIFF (para QGIS, ArcGIS, R ou
  GDAL): banda 1 o fator R, banda 2 a meia largura do intervalo de 90 %; com
  --mensal, mais doze bandas com a EI30 de cada mês. Float32, coordenadas
  geográficas SIRGAS 2000 (EPSG:4674), -9999 fora do contorno do estado. A
  altitude de cada célula vem da grade de altitudes. Mostra o progresso na
  saída de erros quando ela é um terminal. Sai com 1 quando alguma célula do
  estado ficou sem estimativa.
)";

// chuva prints "nome: valor" lines instead of a ";" table. The only ";" record it describes is the
// CSV of --eventos. Its table entry takes one positional argument, the record file.
constexpr char DescricaoChuva[] = R"(  Lê um registro de chuva e dá as tempestades, a EI30 de cada ano e de cada
  mês e o fator R com o seu intervalo de 90 %. O registro pode ser uma série
  de intervalo fixo (de 1 a 60 min: data e hora, chuva em mm; ";", "," ou
  tabulação; vírgula ou ponto decimal; cabeçalho opcional), o arquivo horário
  de uma estação automática do INMET ou um registro de báscula (uma data e
  hora por basculada, com --balde). A hora de cada linha é o fim do seu
  intervalo; linhas ausentes são tempo sem chuva; valores vazios, NA, null ou
  -9999 são falhas.
  A saída são linhas "nome: valor": formato, intervalo_min, aproximado (1 para
  dados horários, cuja EI30 é multiplicada por 1,730, Yin et al., 2007), os
  critérios, inicio, fim, tempestades, erosivas, tempestades_com_falha, uma
  linha "ano" por ano
    ANO;chuva_mm=;erosivas=;ei30=;falhas_pct=;maior_sem_linha_h=;
    incluido=;motivo=
  anos_completos, r, intervalo90 (meia largura; t de Student sobre as somas
  anuais), com --mensal as linhas "ano_mes" e "mes" (EI30 média e fração de R
  de cada mês) e, onde o lugar é conhecido (--lat/--lon ou o cabeçalho do
  INMET), lugar, mapa_r, mapa_intervalo90, diferenca_pct e
  dentro_intervalo_mapa (ou mapa_falha), e os avisos. Com --eventos, cada
  tempestade vai para um CSV com as colunas
    inicio;fim;duracao_min;chuva_mm;i15_mm_h;i30_mm_h;energia_mj_ha;ei30;erosiva
  (horas AAAA-MM-DD HH:MM, erosiva 1 ou 0). O registro não precisa
  da pasta de dados: sem ela, só a comparação com o mapa fica de fora. A
  comparação é sempre com o modelo entregue, sem as suas estações.
)";

// The subcommands here match the table entry's limit of two positional arguments: the action and
// its LINHA or NOME. A LINHA or NOME starting with "-" must follow "--", as the text explains, or
// it would be read as an option.
constexpr char DescricaoMinhasEstacoes[] = R"(  As suas próprias estações: lugares onde você mediu o fator R. Ficam no
  arquivo $XDG_DATA_HOME/pluviar-sp/minhas-estacoes.csv (sem a variável,
  ~/.local/share/pluviar-sp/minhas-estacoes.csv), nunca nos dados instalados,
  em UTF-8, com o cabeçalho
    nome;latitude;longitude;altitude_m;r;meia_largura_90;fonte
  e uma estação por linha: nome, latitude e longitude como em estimar,
  altitude em metros (inteira, de -100 a 3000), R e a meia largura do seu
  intervalo de 90 % (MJ mm h-1 ha-1 ano-1, positivos) e a fonte do valor. Em
  estacoes, estimar, fator-c, perda, localidades e grade, a krigagem do modelo
  passa a considerá-las junto às estações da rede, cada uma com o erro do seu
  intervalo (a variância (meia largura / 1,645)^2), sem retreinar o modelo; os
  valores estimados saem com a fonte "rede+usuario" e um aviso que nomeia as
  suas estações a até 100 km. Um arquivo danificado é recusado com o número da
  linha, e nenhum valor é dado. Pastas de dados sem o modelo de krigagem
  (modelo.ini) não aceitam estações do usuário: use --sem-minhas-estacoes. O
  comando chuva compara o registro sempre com o modelo entregue, sem elas.
    listar      escreve as estações do arquivo, no formato dele
    adicionar "LINHA"
                acrescenta uma estação, LINHA no formato do arquivo:
                "Sítio A;22°30'00\";47°10'00\";600;9000;300;medição 2015-2024"
    remover NOME
                tira a estação desse nome
  Uma LINHA ou um NOME que comece com "-" vai depois de "--", que encerra as
  opções: pluviar-cli minhas-estacoes remover -- "-Sítio".
)";

// Each command's options in the order of its help; --help closes every list.
const std::vector<Comando> Tabela = {
    {"estacoes",
     "As estações, com o valor armazenado e o do modelo ali.",
     "",
     DescricaoEstacoes,
     {&OpcaoMensalEstacoes, &OpcaoCabecalho, &OpcaoSemMinhasEstacoes, &OpcaoDados},
     0,
     ExecutaEstacoes},
    {"localidades",
     "Os municípios, com a altitude da sede e a erosividade ali.",
     "",
     DescricaoLocalidades,
     {&OpcaoExato, &OpcaoCabecalho, &OpcaoSemMinhasEstacoes, &OpcaoDados},
     0,
     ExecutaLocalidades},
    {"estimar",
     "A erosividade de cada lugar lido da entrada padrão.",
     "< LUGARES",
     DescricaoEstimar,
     {&OpcaoPeriodoEstimar, &OpcaoId, &OpcaoExato, &OpcaoMensalLugares, &OpcaoCabecalho, &OpcaoSemMinhasEstacoes,
      &OpcaoDados},
     0,
     ExecutaEstimar},
    {"fator-c",
     "Como estimar, com o fator C de uma cultura.",
     "--estagios ARQUIVO.csv < LUGARES",
     DescricaoFatorC,
     {&OpcaoEstagiosFatorC, &OpcaoId, &OpcaoExato, &OpcaoMensalLugares, &OpcaoCabecalho, &OpcaoSemMinhasEstacoes,
      &OpcaoDados},
     0,
     ExecutaFatorC,
     {&OpcaoK, &OpcaoL, &OpcaoS, &OpcaoC, &OpcaoP}},
    {"perda",
     "Como estimar, com a perda de solo A = R K LS C P.",
     "--k K --l L --s S (--c C | --estagios ARQUIVO.csv) --p P < LUGARES",
     DescricaoPerda,
     {&OpcaoK, &OpcaoL, &OpcaoS, &OpcaoC, &OpcaoP, &OpcaoEstagiosPerda, &OpcaoPeriodoPerda, &OpcaoId, &OpcaoExato,
      &OpcaoMensalLugares, &OpcaoCabecalho, &OpcaoSemMinhasEstacoes, &OpcaoDados},
     0,
     ExecutaPerda},
    {"grade",
     "A erosividade de todo o estado num GeoTIFF.",
     "--saida ARQUIVO.tif",
     DescricaoGrade,
     {&OpcaoSaida, &OpcaoPasso, &OpcaoMensalGrade, &OpcaoSemMinhasEstacoes, &OpcaoDados},
     0,
     ExecutaGrade},
    {"chuva",
     "As tempestades, a EI30 e o fator R de um registro de chuva.",
     "ARQUIVO",
     DescricaoChuva,
     {&OpcaoFormato, &OpcaoIntervalo, &OpcaoBalde, &OpcaoCriterio, &OpcaoSeparacaoH, &OpcaoSeparacaoMm, &OpcaoMinimoMm,
      &OpcaoMinimo15Mm, &OpcaoEnergia, &OpcaoFalhasMax, &OpcaoLat, &OpcaoLon, &OpcaoAlt, &OpcaoEventos,
      &OpcaoMensalChuva, &OpcaoDados},
     1,
     ExecutaChuva},
    {"minhas-estacoes",
     "As suas próprias estações: listar, adicionar ou remover.",
     "(listar | adicionar \"LINHA\" | remover NOME)",
     DescricaoMinhasEstacoes,
     {&OpcaoCabecalho},
     2,
     ExecutaMinhasEstacoes},
};

} // namespace

// The table has static storage, so the returned reference stays valid for the whole run. Its order
// is the order in which the general help lists the commands.
const std::vector<Comando>& Comandos() { return Tabela; }

// Finds a command by its exact name; the match is case-sensitive, and the table's names are plain
// ASCII. The pointer it returns points into Tabela and stays valid for the whole run.
const Comando* AchaComando(QStringView nome)
{
    // A linear scan is enough for eight entries. The names in Tabela are all distinct, so the
    // first match is the only one.
    for (const Comando& c : Tabela)
        if (nome == QLatin1String(c.nome))
            return &c;
    // An unknown or empty name gives nullptr, which the caller must check before using the
    // command's options or its executa function.
    return nullptr;
}

} // namespace cli
