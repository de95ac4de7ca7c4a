// Every window of the program on small screens: the screen's size comes from the offscreen
// platform's configuration, which ctest gives (1024 x 600 at 96 dpi and with 144 dpi
// fonts, 1366 x 768 at QT_SCALE_FACTOR=2). Over the build's data folder each window is
// opened as a user opens it; it must lie inside the screen's available area, and every
// button of it inside the window, where a click (or the scroll area it lies in) reaches it.

#include "querywindow/janela/JanelaConsulta.h"

#include "common/erros/RelatorioErros.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

QString Descreve(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What does not fit in a window: the window beyond the screen, a button beyond the window
// or cut by its own parents.
QStringList ForaDoLugar(QWidget* janela)
{
    QStringList problemas;
    const QRect livre = janela->screen()->availableGeometry();
    if (!livre.contains(janela->frameGeometry()))
        problemas << QStringLiteral("%1 (%2, mínimo %4x%5) fora da tela %3")
                         .arg(janela->objectName(), Descreve(janela->frameGeometry()), Descreve(livre))
                         .arg(janela->minimumSizeHint().width())
                         .arg(janela->minimumSizeHint().height());
    for (QAbstractButton* botao : janela->findChildren<QAbstractButton*>()) {
        if (!botao->isVisibleTo(janela) || botao->window() != janela)
            continue;
        // The part of the button its parents let show. Inside a scroll area the content
        // scrolls to it: there the scroll area itself must show whole in its window.
        QRect visivel = botao->rect();
        QWidget* w = botao;
        for (; w != janela; w = w->parentWidget()) {
            auto* rolagem =
                qobject_cast<QAbstractScrollArea*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            if (rolagem && w->parentWidget() == rolagem->viewport()) {
                visivel = botao->rect();
                break;
            }
            visivel = visivel.translated(w->pos()).intersected(w->parentWidget()->rect());
        }
        if (w != janela) {
            QRect area = w->parentWidget()->parentWidget()->rect();
            for (QWidget* p = w->parentWidget()->parentWidget(); p != janela; p = p->parentWidget())
                area = area.translated(p->pos()).intersected(p->parentWidget()->rect());
            if (area.size() != w->parentWidget()->parentWidget()->size())
                problemas
                    << QStringLiteral("%1: área rolável de \"%2\" cortada").arg(janela->objectName(), botao->text());
        }
        if (visivel.size() != botao->size())
            problemas << QStringLiteral("%1: botão \"%2\" cortado (%3 de %4x%5)")
                             .arg(janela->objectName(), botao->text())
                             .arg(Descreve(visivel))
                             .arg(botao->width())
                             .arg(botao->height());
    }
    return problemas;
}

} // namespace

class TestTelasPequenas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        RelatorioErros::InstalaDestino([](QWidget*, const QString& texto) { qWarning("erro: %s", qPrintable(texto)); });
    }

    void cadaJanelaCabeNaTela()
    {
        qInfo() << "tela" << QGuiApplication::primaryScreen()->availableGeometry() << "dpi"
                << QGuiApplication::primaryScreen()->logicalDotsPerInch() << "escala" << qgetenv("QT_SCALE_FACTOR");
        JanelasDaConsulta janelas;
        janelas.sobre = [] {};
        janelas.informacao = [](const QString&, const QString&) {};
        // The build's program folder, which only is read: its data folder and help.
        auto janela = std::make_unique<JanelaConsulta>(QCoreApplication::applicationDirPath(), janelas);
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
        QTRY_VERIFY(janela->LocalAtual().has_value());
        auto* localidades = janela->findChild<QListWidget*>("LBLocalidade");
        const auto itens = localidades->findItems("Campinas", Qt::MatchExactly);
        QCOMPARE(itens.size(), 1);
        localidades->setCurrentItem(itens.first());
        QCOMPARE(janela->LocalAtual()->nome, QString("Campinas"));
        QStringList problemas = ForaDoLugar(janela.get());

        // The other windows, opened as the menus and the buttons open them.
        for (const char* acao : {"DistribuicaoMensal", "PerdaSolo", "Contedo1"})
            janela->findChild<QAction*>(acao)->trigger();
        QTest::mouseClick(janela->findChild<QAbstractButton*>("BtnRelat"), Qt::LeftButton);
        QStringList abertas;
        for (QWidget* outra : QApplication::topLevelWidgets()) {
            if (outra == janela.get() || !outra->isVisible() || !outra->isWindow() ||
                outra->windowType() == Qt::Popup || outra->windowType() == Qt::ToolTip)
                continue;
            QVERIFY(QTest::qWaitForWindowExposed(outra));
            abertas << outra->metaObject()->className();
            problemas << ForaDoLugar(outra);
        }
        QCOMPARE(abertas.size(), 4);
        QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join('\n')));
    }
};

QTEST_MAIN(TestTelasPequenas)
#include "TestesTelasPequenas.moc"
