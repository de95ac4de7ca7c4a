#include "querywindow/janela/JanelasDaConsulta.h"

#include "location/ConsultaLocal.h"
#include "querywindow/ajuda/Configuracao.h"
#include "querywindow/ajuda/JanelaSobre.h"
#include "querywindow/janela/Controles.h"
#include "querywindow/mensal/JanelaMensal.h"
#include "querywindow/perda/PlanoPerda.h"
#include "report/JanelaRelatorio.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

// One window of a kind per place: asking again for the same place brings its window to
// the front; another place gets a window of its own, so that two places can be compared.
using JanelasAbertas = QHash<QString, QPointer<QWidget>>;

template <typename Cria>
void MostraUma(JanelasAbertas& abertas, const QString& lugar, Cria cria)
{
    if (QWidget* aberta = abertas.value(lugar)) {
        aberta->showNormal();
        aberta->raise();
        aberta->activateWindow();
        return;
    }
    QWidget* janela = cria();
    janela->setAttribute(Qt::WA_DeleteOnClose);
    abertas.insert(lugar, janela);
    janela->show();
    CabeNaTela(janela);
}

QString Lugar(const DadosRelatorio& dados)
{
    return QStringLiteral("%1 (%2 S, %3 O, %4 m)")
        .arg(dados.nomeLocal, dados.txtLatitude, dados.txtLongitude, dados.txtAltitude);
}

// The source of the value, as the report names it.
QString FonteDoValor(const ResultadoLocal& lugar)
{
    if (lugar.fonte == FonteValor::Estacao)
        return Configuracao::FonteRelatorioEstacao;
    if (lugar.comEstacoesUsuario)
        return QStringLiteral("rede+usuario, estimativa do Pluviar SP com as estações do usuário: ") + lugar.metodo;
    if (lugar.metodo.isEmpty())
        return Configuracao::FonteRelatorioEstimativa;
    return QStringLiteral("estimativa do Pluviar SP: ") + lugar.metodo;
}

// What kind of place it is and a note on its value: a station says its INMET code and
// shows the surface's value beside its own; a municipality's value is the seat's.
void DescreveTipoDoLugar(DadosRelatorio& dados, const ResultadoLocal& lugar, const ConsultaLocal& consulta,
                         bool sedeMunicipal)
{
    if (lugar.fonte == FonteValor::Estacao) {
        const QString codigo = consulta.CodigoEstacao(lugar);
        dados.tipoLocal = codigo.isEmpty() ? QStringLiteral("estação meteorológica do INMET")
                                           : QStringLiteral("estação meteorológica do INMET, código %1").arg(codigo);
        if (const auto& superficie = lugar.superficieNaEstacao) {
            dados.valorSuperficie = superficie->valor;
            dados.meiaSuperficie = superficie->meiaLargura90;
            dados.notaValor = TextosDoisValores(lugar).join(u' ');
        } else {
            dados.notaValor = QStringLiteral("o valor é o da estação, das suas próprias chuvas.");
        }
    } else if (sedeMunicipal) {
        dados.tipoLocal = QStringLiteral("município");
        dados.notaValor = QStringLiteral("estimativa na sede do município (nas coordenadas e na altitude da sede); "
                                         "outros pontos do município podem ter outro valor.");
    }
}

// The soil loss of the soil-loss window, when its result is for this place and this value.
std::optional<PerdaRelatorio> PerdaDoLugar(const ResultadoLocal& lugar, const PlanoPerda& plano)
{
    const auto& perda = plano.Perda();
    if (!perda || perda->lugar != lugar.nome || perda->erosividadeAnual != lugar.valor)
        return std::nullopt;
    return PerdaRelatorio{.r = perda->r,
                          .meiaLarguraR = perda->meiaLarguraR,
                          .textoR = perda->textoR,
                          .fatores = perda->fatores,
                          .estagios = perda->cDosEstagios ? plano.Estagios() : std::vector<EstagioCultura>{},
                          .perda = perda->perda,
                          .unidade = perda->unidade};
}

} // namespace

void CompletaJanelas(JanelasDaConsulta& janelas, QWidget* pai, const MapaEstado& mapa, const QString& pastaPrograma,
                     PlanoPerda& plano, const std::optional<ResultadoLocal>& atual)
{
    if (!janelas.sobre)
        janelas.sobre = [pai] { JanelaSobre::MostraAoIniciar(pai); };
    if (!janelas.relatorio) {
        auto abertas = std::make_shared<JanelasAbertas>();
        janelas.relatorio = [pai, &mapa, pastaPrograma, abertas](const DadosRelatorio& dados) {
            MostraUma(*abertas, Lugar(dados), [&] {
                auto* relatorio = new JanelaRelatorio(pai, dados, mapa, pastaPrograma);
                relatorio->setModal(false);
                relatorio->setWindowTitle(QStringLiteral("Relatório - %1").arg(Lugar(dados)));
                return relatorio;
            });
        };
    }
    if (!janelas.mensal) {
        auto abertas = std::make_shared<JanelasAbertas>();
        janelas.mensal = [pai, abertas, &plano, &atual](const QString& lugar, double erosividade,
                                                        const ValoresMensais& ei30, bool daEstacao) {
            MostraUma(*abertas, lugar + QString::number(erosividade), [&] {
                auto* janela = new JanelaMensal(lugar, erosividade, ei30,
                                                daEstacao ? OrigemMensal::Estacao : OrigemMensal::Estimada, pai);
                janela->setModal(false);
                janela->LigaPlano(plano, atual ? atual->meiaLargura90 : std::nullopt);
                return janela;
            });
        };
    }
    if (!janelas.informacao)
        janelas.informacao = [pai](const QString& titulo, const QString& texto) {
            QMessageBox caixa(QMessageBox::NoIcon, titulo, texto, QMessageBox::Ok, pai);
            caixa.exec();
        };
}

DadosRelatorio DadosDoLugar(const ResultadoLocal& lugar, const ConsultaLocal& consulta, const PlanoPerda& plano,
                            bool mapaColorido, bool sedeMunicipal)
{
    DadosRelatorio dados{.nomeLocal = lugar.nome,
                         .txtLatitude = lugar.txtLatitude,
                         .txtLongitude = lugar.txtLongitude,
                         .txtAltitude = QString::number(lugar.altitude),
                         .origemAltitude = TextoOrigemAltitude(lugar.origemAltitude),
                         .erosividade = lugar.valor,
                         // The report places its dot by the marker's lines as the window once placed them.
                         .exEsquerda = lugar.pixelMarca.x() + 5,
                         .eyTopo = lugar.pixelMarca.y() + 8,
                         .fonte = FonteDoValor(lugar),
                         .meiaLargura90 = lugar.meiaLargura90,
                         .avisos = lugar.avisos};
    // A report printed from an older folder says, as the window does, that the folder
    // could not be verified.
    for (const QString& aviso : consulta.AvisosDaPasta())
        dados.avisos << aviso.left(1).toUpper() + aviso.mid(1);
    // Without the stations' monthly values the report leaves its monthly section out.
    if (consulta.TemMensal()) {
        dados.mensal = consulta.Mensal(lugar);
        if (const auto& periodo = plano.PeriodoEscolhido())
            dados.periodo =
                CalculaErosividadePeriodo(*dados.mensal, periodo->first, periodo->second, lugar.meiaLargura90);
    }
    if (lugar.nome == NomeSemLocal)
        dados.proximidade = consulta.Proximidade(lugar);
    DescreveTipoDoLugar(dados, lugar, consulta, sedeMunicipal);
    dados.perda = PerdaDoLugar(lugar, plano);
    dados.gerado = QDateTime::currentDateTime();
    dados.mapaColorido = mapaColorido;
    return dados;
}
