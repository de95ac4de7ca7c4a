#pragma once
// The query window's menu bar: "Ar&quivo", the report standing on the bar by itself,
// "E&xibir" and "&Ajuda". The menus only announce the commands; the window runs them.

#include "querywindow/ajuda/Configuracao.h"

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

class MenusConsulta : public QObject {
    Q_OBJECT
public:
    MenusConsulta(QMenuBar* barra, bool vistaDeErosividade, bool minhasEstacoes);

    // The commands that need a loaded data folder.
    void HabilitaComandosDoLocal(bool habilita);

signals:
    void RelatorioPedido();
    void CopiaPedida();
    void ColagemPedida();
    void SaidaPedida();
    void MensalPedido();
    void PerdaPedida();
    void RegistroChuvaPedido();
    void VistaDeErosividadeMudou(bool mostra);
    void MinhasEstacoesMudou(bool usa);
    void ConteudoPedido();
    void IndicePedido();
    void SobrePedido();

private:
    void CriaArquivo(QMenuBar* barra);
    void CriaExibir(QMenuBar* barra, bool vistaDeErosividade, bool minhasEstacoes);
    void CriaAjuda(QMenuBar* barra);
    void CriaPaginaWeb(QMenu* menu, const QString& texto, const QString& nome, Configuracao::PaginaWeb pagina);

    QAction* relatorio_ = nullptr;
    QAction* copiar_ = nullptr;
    QAction* colar_ = nullptr;
    QAction* mensal_ = nullptr;
    QAction* perda_ = nullptr;
};
