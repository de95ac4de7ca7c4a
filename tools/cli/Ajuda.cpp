// The text of pluviar-cli --help. Each command documents its columns here.

#include "Cli.h"

namespace cli {

const char* const TextoAjuda =
    R"(Uso: pluviar-cli [--dados PASTA] [--exato] [--mensal] [--cabecalho] COMANDO
       pluviar-cli [--dados PASTA] [--mensal] grade --saida ARQUIVO.tif [--passo SEGUNDOS]

Consulta a erosividade da chuva (MJ mm h-1 ha-1 ano-1) no estado de São Paulo a partir
dos arquivos da pasta de dados do Pluviar SP.

Comandos:
  estacoes      Escreve uma linha por estação, na ordem do arquivo ERSP.bin:
                  nome;latitude;longitude;altitude;erosividade
                (altitude em metros, com sinal; erosividade com todos os algarismos).
  localidades   Escreve uma linha por localidade, na ordem do arquivo:
                  nome;latitude;longitude
  estimar       Lê da entrada padrão linhas
                  latitude;longitude;altitude
                e escreve, para cada uma,
                  latitude;longitude;altitude;erosividade;fonte;intervalo;avisos
                Latitude e longitude são textos de coordenada como se digitam na
                janela (22°30'10") ou graus decimais (22.5 ou 22,5); sul e oeste são
                positivos, e um sinal de menos também é lido como sul ou oeste.
                Graus decimais viram o segundo inteiro mais próximo (22.9 dá
                22°54'00"); minutos e segundos vão de 0 a 59. A altitude é um número
                de metros (arredondado), de -100 a 3000; vazia, vem da grade de
                altitudes, como ao escolher uma localidade. A saída mostra a
                altitude usada.
                Cada lugar passa pelos mesmos testes do botão Calcular: os limites do
                estado e o contorno do mapa.
                A erosividade sai arredondada como no relatório; com --exato, com todos
                os algarismos. A fonte é "estacao" quando os textos são os de uma estação
                e "rede" quando o valor é estimado. "intervalo" é a meia largura do
                intervalo de 90 % da estimativa (vazio para uma estação ou quando os
                dados não a fornecem); "avisos" diz quando a estimativa merece cautela.
                Uma linha que falha sai como
                  latitude;longitude;altitude;;erro: MENSAGEM;;
                e as demais linhas continuam. Cada resposta sai assim que fica pronta.

  grade         Escreve a erosividade de todo o estado num GeoTIFF (para QGIS, ArcGIS,
                R ou GDAL): banda 1 o fator R, banda 2 a meia largura do intervalo de
                90 %; com --mensal, mais doze bandas com a EI30 de cada mês. Float32,
                coordenadas geográficas SIRGAS 2000 (EPSG:4674), -9999 fora do
                contorno do estado. A altitude de cada célula vem da grade de
                altitudes. Mostra o progresso na saída de erros quando ela é um
                terminal.

Opções:
  --dados PASTA Pasta de dados (ERSP.bin, matrizes da rede, sp_lim). Padrão: a pasta
                Dados ao lado do executável ou, no programa instalado, em
                ../share/pluviar-sp/ a partir dele.
  --exato       Em estimar, escreve a erosividade com todos os algarismos.
  --mensal      Em estacoes e estimar, acrescenta ao fim de cada linha doze colunas
                com a erosividade mensal (EI30, MJ mm h-1 ha-1, de janeiro a dezembro):
                os valores da própria estação, ou a erosividade anual repartida pelas
                frações mensais interpoladas das estações (arquivo mensal.txt).
  --cabecalho   Escreve antes de tudo uma linha com o nome de cada coluna.
  --saida ARQ   Em grade, o arquivo GeoTIFF a escrever.
  --passo S     Em grade, o lado de cada célula em segundos de grau (padrão 30,
                cerca de 1 km; de 1 a 3600).
  --help        Mostra esta ajuda.

Saída em UTF-8. Código de saída: 0 quando todas as linhas deram certo, 1 quando alguma
linha falhou, 2 para erro de uso, pasta de dados que não pôde ser carregada ou que não
permite estimar, e erro de leitura ou de escrita (mensagem na saída de erros).
)";

} // namespace cli
