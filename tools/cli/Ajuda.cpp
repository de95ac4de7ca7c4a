// The text of pluviar-cli --help. Each command documents its columns here.

#include "Cli.h"

namespace cli {

const char* const TextoAjuda =
    R"(Uso: pluviar-cli [--dados PASTA] [--exato] [--mensal] [--cabecalho] COMANDO
 ou: pluviar-cli [opções] estimar --periodo AAAA-MM-DD:AAAA-MM-DD
 ou: pluviar-cli [opções] fator-c --estagios ARQUIVO.csv
 ou: pluviar-cli [opções] perda --k K --l L --s S (--c C | --estagios ARQUIVO.csv) --p P [--periodo INICIO:FIM]
 ou: pluviar-cli [--dados PASTA] [--mensal] grade --saida ARQUIVO.tif [--passo SEGUNDOS]
 ou: pluviar-cli [opções de chuva] [--mensal] chuva ARQUIVO
 ou: pluviar-cli minhas-estacoes (listar | adicionar "LINHA" | remover NOME)

Consulta a erosividade da chuva (MJ mm h-1 ha-1 ano-1) no estado de São Paulo a partir
dos arquivos da pasta de dados do Pluviar SP.

Comandos:
  estacoes      Escreve uma linha por estação, na ordem do arquivo ERSP.bin:
                  nome;latitude;longitude;altitude;erosividade;superficie
                (altitude em metros, com sinal; erosividade com todos os algarismos).
                "erosividade" é o valor armazenado da estação (normais do INMET pela
                equação de Lombardi Neto e Moldenhauer), o que o programa usa nela;
                "superficie" é o valor do modelo no mesmo lugar e altitude, o que o
                mapa e a grade usam ali: o modelo não passa exatamente pelas
                estações (vazia quando a pasta não permite estimar).
                Em todos os comandos, um ";", uma barra invertida ou um caractere de
                controle num texto sai escrito como \xHH (";" como \x3B).
  localidades   Escreve uma linha por localidade, na ordem do arquivo:
                  nome;latitude;longitude;altitude;erosividade;origem_altitude
                A altitude é a oficial da sede do município (IBGE, arquivo
                altitudes-sedes.csv) ou, sem esse arquivo, a da grade de altitudes;
                a erosividade é a estimativa do modelo nessa altitude.
  estimar       Lê da entrada padrão linhas
                  latitude;longitude;altitude
                e escreve, para cada uma,
                  latitude;longitude;altitude;erosividade;fonte;intervalo;avisos;…;
                  origem_altitude;superficie;intervalo_superficie
                Latitude e longitude são textos de coordenada como se digitam na
                janela (22°30'10") ou graus decimais (22.5 ou 22,5); sul e oeste são
                positivos, e um sinal de menos também é lido como sul ou oeste.
                Graus decimais viram o segundo inteiro mais próximo (22.9 dá
                22°54'00"); minutos e segundos vão de 0 a 59. A altitude é um número
                de metros (arredondado), de -100 a 3000, sem separador de milhar
                (1.200 ou 1,200 é recusado como ambíguo); vazia, é a da estação
                quando os textos são os de uma estação, a da sede quando são os de
                uma localidade e, nos demais lugares, a da grade de altitudes. A
                saída mostra a altitude usada e, na última coluna (depois de todas
                as outras), de onde ela vem: "estacao", "sede" (altitude oficial do
                IBGE), "digitada" ou "grade" (aproximada, da grade de relevo de 5';
                informe a altitude real sempre que a souber).
                Cada lugar passa pelos mesmos testes do botão Calcular: os limites do
                estado e o contorno do mapa.
                A erosividade sai arredondada como no relatório; com --exato, com todos
                os algarismos. A fonte é "estacao" quando os textos são os de uma estação,
                "rede" quando o valor é estimado e "rede+usuario" quando a estimativa
                usou também as suas próprias estações (veja minhas-estacoes). "intervalo" é a meia largura do
                intervalo de 90 % da estimativa (vazio para uma estação ou quando os
                dados não a fornecem); "avisos" diz quando a estimativa merece cautela.
                No lugar de uma estação, as duas últimas colunas dão o valor da
                superfície do modelo ali e a meia largura do seu intervalo de 90 %:
                a erosividade da linha continua a ser a da estação, usada pelo resto
                do programa; a superfície é a que o mapa e a grade mostram ali.
                Nos demais lugares as duas ficam vazias.
                Uma linha que falha sai como
                  latitude;longitude;altitude;;erro: MENSAGEM;;…;
                e as demais linhas continuam. As respostas saem em blocos, e todas as
                prontas saem antes de o programa esperar pela linha seguinte: quem
                manda uma linha por vez recebe cada resposta de imediato.
                Com --periodo INICIO:FIM (datas AAAA-MM-DD, as duas incluídas), cada
                linha ganha as colunas
                  periodo_inicio;periodo_fim;erosividade_periodo;fracao_ano;
                  intervalo90_periodo
                a erosividade do período (MJ mm h-1 ha-1), a sua fração do ano (de 0
                a 1, maior que 1 em mais de um ano) e a meia largura do intervalo de
                90 % do fator R multiplicada por essa fração. A EI30 de cada mês se
                reparte igualmente pelos dias do mês (fevereiro bissexto: 29 dias).

  fator-c       Como estimar, e acrescenta o fator C da cultura no lugar:
                  fator_c;fracao_estagio_1;...;fracao_estagio_N
                C é a soma das razões de perda de solo de cada estágio ponderadas
                pela fração da erosividade do ano que cai no estágio (frações na
                ordem do arquivo). O arquivo de --estagios tem o cabeçalho
                  estagio;inicio;razao
                e uma linha por estágio: nome, dia em que começa (DD/MM) e razão de
                perda de solo (0 a 1, vírgula ou ponto decimal). Cada estágio dura
                até o começo do seguinte; o último continua no ano seguinte.

  perda         Como estimar, e acrescenta a perda de solo A = R K LS C P:
                  erosividade_usada;ls;fator_c;perda;intervalo90_perda
                R é a erosividade do ano ou, com --periodo, a do período; LS =
                0,00984 L^0,63 S^1,18 (Bertoni e Lombardi Neto, 1990); A em t ha-1 no
                ano ou no período. O intervalo de 90 % de A vem só da incerteza de R.

  grade         Escreve a erosividade de todo o estado num GeoTIFF (para QGIS, ArcGIS,
                R ou GDAL): banda 1 o fator R, banda 2 a meia largura do intervalo de
                90 %; com --mensal, mais doze bandas com a EI30 de cada mês. Float32,
                coordenadas geográficas SIRGAS 2000 (EPSG:4674), -9999 fora do
                contorno do estado. A altitude de cada célula vem da grade de
                altitudes. Mostra o progresso na saída de erros quando ela é um
                terminal.

  chuva         Lê um registro de chuva e dá as tempestades, a EI30 de cada ano e
                de cada mês e o fator R com o seu intervalo de 90 %. O registro pode
                ser uma série de intervalo fixo (de 1 a 60 min: data e hora, chuva em
                mm; ";", "," ou tabulação; vírgula ou ponto decimal; cabeçalho
                opcional), o arquivo horário de uma estação automática do INMET ou um
                registro de báscula (uma data e hora por basculada, com --balde). A
                hora de cada linha é o fim do seu intervalo; linhas ausentes são
                tempo sem chuva; valores vazios, NA, null ou -9999 são falhas.
                A saída são linhas "nome: valor": formato, intervalo_min,
                aproximado (1 para dados horários, cuja EI30 é multiplicada por
                1,730, Yin et al., 2007), os critérios, inicio, fim, tempestades,
                erosivas, tempestades_com_falha, uma linha "ano" por ano
                  ANO;chuva_mm=;erosivas=;ei30=;falhas_pct=;maior_sem_linha_h=;
                  incluido=;motivo=
                anos_completos, r, intervalo90 (meia largura; t de Student sobre as
                somas anuais), com --mensal as linhas "ano_mes" e "mes" (EI30 média
                e fração de R de cada mês) e, onde o lugar é conhecido (--lat/--lon
                ou o cabeçalho do INMET), lugar, mapa_r, mapa_intervalo90,
                diferenca_pct e dentro_intervalo_mapa (ou mapa_falha), e os avisos.

  minhas-estacoes
                As suas próprias estações: lugares onde você mediu o fator R. Ficam
                no arquivo $XDG_DATA_HOME/pluviar-sp/minhas-estacoes.csv (sem a
                variável, ~/.local/share/pluviar-sp/minhas-estacoes.csv), nunca nos
                dados instalados, em UTF-8, com o cabeçalho
                  nome;latitude;longitude;altitude_m;r;meia_largura_90;fonte
                e uma estação por linha: nome, latitude e longitude como em estimar,
                altitude em metros (inteira, de -100 a 3000), R e a meia largura do
                seu intervalo de 90 % (MJ mm h-1 ha-1 ano-1, positivos) e a fonte do
                valor. Em estacoes, estimar, fator-c, perda, localidades e grade, a
                krigagem do modelo passa a considerá-las junto às estações da rede,
                cada uma com o erro do seu intervalo (a variância (meia largura /
                1,645)^2), sem retreinar o modelo; os valores estimados saem com a
                fonte "rede+usuario" e um aviso que nomeia as suas estações a até
                100 km. Um arquivo danificado é recusado com o número da linha, e
                nenhum valor é dado. Pastas de dados sem o modelo de krigagem
                (modelo.ini) não aceitam estações do usuário: use
                --sem-minhas-estacoes. O comando chuva compara o registro sempre
                com o modelo entregue, sem elas.
                  listar      escreve as estações do arquivo, no formato dele
                  adicionar "LINHA"
                              acrescenta uma estação, LINHA no formato do arquivo:
                              "Sítio A;22°30'00\";47°10'00\";600;9000;300;medição 2015-2024"
                  remover NOME
                              tira a estação desse nome

Opções de chuva:
  --formato F   auto (padrão), serie, inmet ou basculas.
  --intervalo M O intervalo da série em minutos (padrão: achado nos dados).
  --balde MM    A profundidade de cada basculada, mm (registro de báscula).
  --criterio C  rusle (padrão: 6 h com menos de 1,27 mm separam tempestades; erosiva
                com 12,7 mm ou 6,35 mm em 15 min; Renard et al., 1997) ou brasil
                (6 h com menos de 1,0 mm; 10 mm ou 6 mm em 15 min; Cabeda, 1976).
  --separacao-h H, --separacao-mm MM, --minimo-mm MM, --minimo-15min-mm MM
                Cada limite do critério, por cima do escolhido.
  --energia E   brown-foster (padrão; Brown e Foster, 1987), mcgregor (McGregor et
                al., 1995) ou wischmeier-smith (Wischmeier e Smith, 1978).
  --falhas-max P  Anos com mais de P % do tempo sem dados ficam fora do R (padrão 10).
  --lat G, --lon G, --alt M
                O lugar do registro, em graus decimais (sul e oeste positivos ou com
                sinal de menos) e metros, para comparar com o mapa.
  --eventos ARQ Grava cada tempestade num CSV com as colunas
                  inicio;fim;duracao_min;chuva_mm;i15_mm_h;i30_mm_h;energia_mj_ha;
                  ei30;erosiva
                (horas AAAA-MM-DD HH:MM, erosiva 1 ou 0).

Opções:
  --dados PASTA Pasta de dados (ERSP.bin, matrizes da rede, sp_lim). Padrão: a pasta
                Dados ao lado do executável ou, no programa instalado, em
                ../share/pluviar-sp/ a partir dele.
  --exato       Em estimar, fator-c e perda, escreve os números com todos os algarismos.
  --mensal      Em chuva, escreve os meses de cada ano e as frações mensais de R.
                Em estacoes e estimar, acrescenta ao fim de cada linha doze colunas
                com a erosividade mensal (EI30, MJ mm h-1 ha-1, de janeiro a dezembro):
                os valores da própria estação, ou a erosividade anual repartida pelas
                frações mensais interpoladas das estações (arquivo mensal.txt).
  --cabecalho   Escreve antes de tudo uma linha com o nome de cada coluna.
  --saida ARQ   Em grade, o arquivo GeoTIFF a escrever.
  --passo S     Em grade, o lado de cada célula em segundos de grau (padrão 30,
                cerca de 1 km; de 1 a 3600).
  --periodo P   Em estimar e perda, o período INICIO:FIM (AAAA-MM-DD:AAAA-MM-DD).
  --estagios A  Em fator-c e perda, o arquivo CSV dos estágios da cultura.
  --k K         Em perda, a erodibilidade do solo, t h MJ-1 mm-1 (de 0 a 0,1).
  --l L         Em perda, o comprimento da rampa, m (acima de 0, até 1000).
  --s S         Em perda, a declividade, % (de 0 a 100).
  --c C         Em perda, o fator de uso e manejo (de 0 a 1), se não vier de --estagios.
  --p P         Em perda, o fator de práticas conservacionistas (de 0 a 1).
  --sem-minhas-estacoes
                Ignora as suas estações (minhas-estacoes): os valores são os do
                modelo entregue, exatamente.
  --help        Mostra esta ajuda.

Saída em UTF-8. Código de saída: 0 quando todas as linhas deram certo, 1 quando alguma
linha falhou (em grade, quando alguma célula do estado ficou sem estimativa), 2 para erro de uso, pasta de dados que não pôde ser carregada ou que não
permite estimar, e erro de leitura ou de escrita (mensagem na saída de erros).
)";

} // namespace cli
