#include "common/erros/RelatorioErros.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <new>
#include <stdexcept>

namespace RelatorioErros {
namespace {

Destino& DestinoAtual()
{
    static Destino destino;
    return destino;
}

} // namespace

QString TextoExibido(const QString& mensagem)
{
    // The program's own messages end in blanks, which sort before ".", so they are shown
    // as they stand; the run time's messages get their full stop.
    if (!mensagem.isEmpty() && mensagem.back() > QLatin1Char('.'))
        return mensagem + QLatin1Char('.');
    return mensagem;
}

Destino InstalaDestino(Destino destino) { return std::exchange(DestinoAtual(), std::move(destino)); }

void Mostra(QWidget* pai, const QString& mensagem)
{
    const QString texto = TextoExibido(mensagem);
    if (DestinoAtual()) {
        DestinoAtual()(pai, texto);
        return;
    }
    QMessageBox caixa(QMessageBox::Critical, QStringLiteral("Pluviar SP"), texto, QMessageBox::Ok, pai);
    caixa.exec();
}

void MostraExcecao(QWidget* pai, std::exception_ptr erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const std::bad_alloc&) {
        Mostra(pai, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        Mostra(pai, QString::fromUtf8(e.what()));
    } catch (...) {
        Mostra(pai, QStringLiteral("Erro desconhecido"));
    }
}

} // namespace RelatorioErros
