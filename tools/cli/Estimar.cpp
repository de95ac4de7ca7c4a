// estimar: the erosivity of each place read from standard input, one answer per line.

#include "Cli.h"
#include "ConsultaLocal.h"
#include "Excecoes.h"
#include "Fluxos.h"
#include "Localizacao.h"

#include <QList>
#include <QStringView>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

namespace {

// The altitude column: empty takes the altitude grid's value; a number of metres is
// rounded to whole metres.
std::optional<double> AltitudeDoCampo(QStringView campo)
{
    const QStringView t = campo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double valor = t.toString().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("Altitude: \"%1\" não é um número de metros.").arg(t.left(40)).toStdString());
    return valor;
}

QString MeiaLargura(const ResultadoLocal& r, bool exato)
{
    if (!r.meiaLargura90)
        return {};
    return exato ? QString::fromStdString(Exato(*r.meiaLargura90)) : FormataRelatorio(*r.meiaLargura90);
}

} // namespace

int Estimar(const PastaDados& d, const Opcoes& opcoes, Saida& saida)
{
    const bool exato = opcoes.exato;
    const std::unique_ptr<ConsultaLocal> consulta = d.Consulta();
    Cabecalho(saida, QStringLiteral("latitude;longitude;altitude;erosividade;fonte;intervalo90;avisos"), opcoes);
    int resultado = Sucesso;
    Entrada entrada;
    std::string bruta;
    bool longa = false;
    bool primeira = true;
    while (entrada.Proxima(bruta, longa)) {
        std::string_view linha(bruta);
        if (primeira && linha.substr(0, 3) == "\xEF\xBB\xBF")
            linha.remove_prefix(3);
        primeira = false;
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        if (longa) {
            saida.Escreve(QStringLiteral(";;;;erro: linha com mais de %1 bytes;;").arg(Entrada::MaxLinha) +
                          (opcoes.mensal ? QString(MesesDoAno, u';') : QString()));
            saida.FimDeLinha();
            resultado = LinhaComErro;
            continue;
        }
        if (linha.empty())
            continue;

        const QString texto = QString::fromUtf8(linha.data(), static_cast<qsizetype>(linha.size()));
        const QList<QStringView> campos = QStringView(texto).split(u';');
        QString latitude = campos.value(0).toString();
        QString longitude = campos.value(1).toString();
        QString altitude = campos.value(2).toString();
        try {
            if (campos.size() < 2 || campos.size() > 3)
                throw Exception("A linha deve ter três campos separados por ponto e vírgula: latitude, longitude e "
                                "altitude (que pode "
                                "ficar vazia).");
            const ResultadoLocal r = consulta->DosTextos(campos[0], campos[1], AltitudeDoCampo(campos.value(2)));
            saida.Escreve(r.txtLatitude + u';' + r.txtLongitude + u';' + QString::number(r.altitude) + u';');
            saida.Escreve(exato ? Exato(r.valor) : FormataRelatorio(r.valor).toStdString());
            saida.Escreve((r.fonte == FonteValor::Estacao ? QStringLiteral(";estacao;") : QStringLiteral(";rede;")) +
                          MeiaLargura(r, exato) + u';' + r.avisos.join(QStringLiteral("; ")).replace(u';', u','));
            if (opcoes.mensal)
                saida.Escreve(ColunasMensais(consulta->Mensal(r), exato));
        } catch (const std::exception& e) {
            if (!d.PodeEstimar())
                resultado = ErroDeUso;
            else if (resultado == Sucesso)
                resultado = LinhaComErro;
            saida.Escreve(latitude + u';' + longitude + u';' + altitude + QStringLiteral(";;erro: ") +
                          QString::fromUtf8(e.what()).replace(u';', u',') + QStringLiteral(";;") +
                          (opcoes.mensal ? QString(MesesDoAno, u';') : QString()));
        }
        saida.FimDeLinha();
    }
    return resultado;
}

} // namespace cli
