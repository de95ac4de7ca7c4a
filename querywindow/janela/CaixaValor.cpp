#include "querywindow/janela/CaixaValor.h"

#include "location/ConsultaLocal.h"
#include "location/Localizacao.h"
#include "querywindow/ajuda/Configuracao.h"
#include "querywindow/janela/Controles.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString LegendaInterpolacao = QStringLiteral("Interpolação");
const QString LegendaComUsuario = QStringLiteral("Interpolação + usuário");
const QString DicaIntervalo = QStringLiteral(
    "Meia largura do intervalo de 90 %: o valor verdadeiro deve ficar entre o valor mostrado menos e mais "
    "este número em cerca de 9 de cada 10 lugares (calibrado deixando cada estação de fora).");

QLabel* Rotulo(const QString& texto, const QString& nome)
{
    auto* rotulo = new QLabel(texto);
    rotulo->setObjectName(nome);
    return rotulo;
}

} // namespace

QString CaixaValor::LegendaFonte(const ResultadoLocal& resultado)
{
    if (resultado.fonte == FonteValor::Estacao)
        return Configuracao::FonteEstacoes;
    return resultado.comEstacoesUsuario ? LegendaComUsuario : LegendaInterpolacao;
}

QString CaixaValor::TextoFonte(const ResultadoLocal& resultado)
{
    if (resultado.fonte == FonteValor::Estacao)
        return Configuracao::TextoFonteEstacoes;
    if (resultado.comEstacoesUsuario) {
        // The same word as pluviar-cli's fonte column, and the user's stations that moved
        // the value, as the estimate names them.
        QString texto = QStringLiteral("Fonte: rede+usuario. Interpolação realizada por %1.").arg(resultado.metodo);
        for (const QString& aviso : resultado.avisos)
            if (aviso.startsWith(QStringLiteral("inclui a")) && aviso.contains(QStringLiteral("do usuário")))
                texto += u' ' + aviso.left(1).toUpper() + aviso.mid(1) + u'.';
        return texto + QStringLiteral(" Para o valor do modelo entregue, desmarque Exibir > Usar minhas estações. "
                                      "Maiores informações consultar o sistema de Ajuda do programa.");
    }
    // The network's words only when the network made the value.
    if (!resultado.metodo.isEmpty())
        return QStringLiteral("Interpolação realizada por %1. Maiores informações consultar o sistema de Ajuda do "
                              "programa.")
            .arg(resultado.metodo);
    return QStringLiteral("Interpolação realizada utilizando Rede Neural Artificial. Maiores informações "
                          "consultar o sistema de Ajuda do programa.");
}

CaixaValor::CaixaValor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CaixaValor"));
    auto* titulo = Rotulo(QStringLiteral("Valor da erosividade da chuva:"), QStringLiteral("Label1"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lugar_ = Rotulo(QString(), QStringLiteral("RotuloLugar"));
    lugar_->setWordWrap(true);
    lugar_->setTextFormat(Qt::PlainText);
    // Two lines kept, as for the warnings: a long name never moves what lies below.
    lugar_->setMinimumHeight(2 * QFontMetrics(lugar_->font()).lineSpacing());
    lugar_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    valor_ = new QLineEdit;
    valor_->setObjectName(QStringLiteral("PrecErosiv"));
    valor_->setReadOnly(true);
    valor_->setMinimumWidth(QFontMetrics(valor_->font()).horizontalAdvance(QStringLiteral("000.000")) + 12);
    valor_->setMaximumWidth(valor_->minimumWidth() + 30);
    intervalo_ = Rotulo(QString(), QStringLiteral("RotuloIntervalo"));
    intervalo_->setToolTip(DicaIntervalo);
    intervalo_->hide();
    auto* unidade = Rotulo(QStringLiteral("MJ mm/(ha h ano)"), QStringLiteral("RotuloUnidade"));
    avisos_ = Rotulo(QString(), QStringLiteral("RotuloAvisos"));
    avisos_->setWordWrap(true);
    avisos_->setStyleSheet(QStringLiteral("color: #8a4b00;"));
    // Two lines kept for the warnings whether there are any or not: the window never
    // jumps when one appears.
    avisos_->setMinimumHeight(2 * QFontMetrics(avisos_->font()).lineSpacing());
    avisos_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    superficie_ = Rotulo(QString(), QStringLiteral("RotuloSuperficie"));
    superficie_->setWordWrap(true);
    superficie_->hide();
    fonte_ = BotaoSemPadrao(QString(), QStringLiteral("Autor"));
    fonte_->setToolTip(QStringLiteral("De onde vem o valor"));
    // Wide enough for either caption, so that changing it never waits for a new layout.
    for (const QString& legenda : {LegendaInterpolacao, LegendaComUsuario, Configuracao::FonteEstacoes}) {
        fonte_->setText(legenda);
        fonte_->setMinimumWidth(std::max(fonte_->minimumWidth(), fonte_->sizeHint().width() + 24));
    }
    fonte_->setText(QString());
    connect(fonte_, &QPushButton::clicked, this, &CaixaValor::FontePedida);

    auto* linhaValor = new QHBoxLayout;
    linhaValor->addWidget(valor_);
    linhaValor->addWidget(intervalo_);
    linhaValor->addWidget(unidade);
    linhaValor->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titulo);
    layout->addWidget(lugar_);
    layout->addLayout(linhaValor);
    layout->addWidget(superficie_);
    layout->addWidget(avisos_);
    layout->addWidget(fonte_, 0, Qt::AlignHCenter);
}

void CaixaValor::Mostra(const ResultadoLocal& resultado, const QString& lugar)
{
    // Short in the box, where a small screen has little room; the whole explanation in
    // the tooltip.
    const std::optional<SuperficieNaEstacao>& superficie = resultado.superficieNaEstacao;
    if (resultado.fonte == FonteValor::Estacao && superficie) {
        QString texto = QStringLiteral("Valor da estação (normais do INMET de 1961–1990), usado pelo programa. A "
                                       "superfície dá aqui %1")
                            .arg(NumeroPtBr(superficie->valor));
        if (superficie->meiaLargura90)
            texto += QStringLiteral(" ± ") + NumeroPtBr(*superficie->meiaLargura90);
        superficie_->setText(texto + QStringLiteral(" (a estimativa suavizada do mapa e da grade)."));
        superficie_->setToolTip(TextosDoisValores(resultado).join(QStringLiteral("\n\n")));
    }
    superficie_->setVisible(resultado.fonte == FonteValor::Estacao && superficie.has_value());
    textoLugar_ = lugar;
    lugar_->setText(lugar);
    valor_->setText(NumeroPtBr(resultado.valor));
    if (resultado.meiaLargura90)
        intervalo_->setText(QStringLiteral("± ") + NumeroPtBr(*resultado.meiaLargura90));
    intervalo_->setVisible(resultado.meiaLargura90.has_value());
    avisos_->setText(resultado.avisos.join(u'\n'));
    fonte_->setText(LegendaFonte(resultado));
    Destaca(true);
}

void CaixaValor::Limpa()
{
    textoLugar_.clear();
    lugar_->clear();
    valor_->clear();
    intervalo_->hide();
    superficie_->hide();
    avisos_->clear();
    Destaca(true);
}

void CaixaValor::MarcaDesatualizado(const QString& motivo)
{
    if (textoLugar_.isEmpty())
        return;
    QString texto =
        QStringLiteral("Valor anterior, de %1. Os campos mudaram: tecle Enter ou Calcular.").arg(textoLugar_);
    if (!motivo.isEmpty())
        texto += u'\n' + motivo;
    lugar_->setText(texto);
    Destaca(false);
}

void CaixaValor::Destaca(bool atual)
{
    desatualizado_ = !atual;
    // Grey, as a disabled field is, but still selectable and copyable.
    const QString estilo = atual ? QString() : QStringLiteral("color: palette(mid);");
    valor_->setStyleSheet(estilo);
    intervalo_->setStyleSheet(estilo);
    lugar_->setStyleSheet(atual ? QString() : QStringLiteral("color: #8a4b00;"));
}
