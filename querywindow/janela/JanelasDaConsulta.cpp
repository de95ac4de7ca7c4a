#include "JanelasDaConsulta.h"

#include "FRelatorioErosividade.h"
#include "JanelaMensal.h"
#include "Sobre.h"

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
}

QString Lugar(const DadosRelatorio& dados)
{
    return QStringLiteral("%1 (%2 S, %3 O, %4 m)")
        .arg(dados.NomeLocal, dados.TxtLatitude, dados.TxtLongitude, dados.TxtAltitude);
}

} // namespace

void CompletaJanelas(JanelasDaConsulta& janelas, QWidget* pai, const MapaEstado& mapa, const QString& pastaPrograma)
{
    if (!janelas.sobre)
        janelas.sobre = [pai] { TFSobreErosividade::MostraAoIniciar(pai); };
    if (!janelas.relatorio) {
        auto abertas = std::make_shared<JanelasAbertas>();
        janelas.relatorio = [pai, &mapa, pastaPrograma, abertas](const DadosRelatorio& dados) {
            MostraUma(*abertas, Lugar(dados), [&] {
                auto* relatorio = new TFRelatorioErosividade(pai, dados, mapa, pastaPrograma);
                relatorio->setModal(false);
                relatorio->setWindowTitle(QStringLiteral("Relatório - %1").arg(Lugar(dados)));
                return relatorio;
            });
        };
    }
    if (!janelas.mensal) {
        auto abertas = std::make_shared<JanelasAbertas>();
        janelas.mensal = [pai, abertas](const QString& lugar, double erosividade, const ValoresMensais& ei30,
                                        bool daEstacao) {
            MostraUma(*abertas, lugar + QString::number(erosividade), [&] {
                auto* janela = new JanelaMensal(lugar, erosividade, ei30,
                                                daEstacao ? OrigemMensal::Estacao : OrigemMensal::Estimada, pai);
                janela->setModal(false);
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
