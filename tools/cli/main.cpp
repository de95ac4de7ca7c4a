// pluviar-cli: the erosivity database and the erosivity query for scripts and batch work,
// on the same libraries as the window program. See TextoAjuda in Ajuda.cpp. This file
// reads the options, loads the data folder and hands over to one command; each command
// has its own file.

#include "Cli.h"
#include "Excecoes.h"
#include "Fluxos.h"
#include "PastaDados.h"
#include "PastasPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

#include <cmath>

#include <cstdio>
#include <exception>
#include <optional>

using namespace cli;

namespace {

// The value of an option that takes one: "--nome VALOR" or "--nome=VALOR".
std::optional<QString> ValorDaOpcao(const QStringList& args, qsizetype& i, const QString& nome)
{
    const QString& a = args[i];
    if (a.startsWith(nome + u'='))
        return a.mid(nome.size() + 1);
    if (a != nome)
        return std::nullopt;
    if (++i == args.size())
        throw Exception(("falta o valor depois de " + nome + " (veja pluviar-cli --help)").toStdString());
    return args[i];
}

// A factor of perda: "--k 0.03", "--k=0,03". False when args[i] is another option.
bool LeFator(const QStringList& args, qsizetype& i, const QString& nome, std::optional<double>& fator)
{
    const auto texto = ValorDaOpcao(args, i, nome);
    if (!texto)
        return false;
    bool ok = false;
    const double valor = QString(*texto).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw Exception((nome + ": \"" + *texto + "\" não é um número").toStdString());
    fator = valor;
    return true;
}

// What a command needs and was not given, or was given and does not take; empty when the
// options fit it.
QString OpcoesQueFaltam(const QString& comando, const Opcoes& o)
{
    const bool fatores = o.k || o.l || o.s || o.c || o.p;
    if (comando == "fator-c") {
        if (o.estagios.isEmpty())
            return QStringLiteral("fator-c precisa de --estagios ARQUIVO.csv");
    } else if (comando == "perda") {
        if (!o.k || !o.l || !o.s || !o.p)
            return QStringLiteral("perda precisa de --k, --l, --s e --p, e de --c ou --estagios");
        if (o.c.has_value() == !o.estagios.isEmpty())
            return QStringLiteral("perda precisa de --c ou de --estagios, um dos dois");
    } else if (fatores || !o.estagios.isEmpty()) {
        return QStringLiteral("--k, --l, --s, --c, --p e --estagios são opções de fator-c e perda");
    }
    if (comando == "chuva") {
        if (o.chuva.arquivo.isEmpty())
            return QStringLiteral("chuva precisa do arquivo do registro: pluviar-cli chuva ARQUIVO");
        if (o.chuva.latitude.has_value() != o.chuva.longitude.has_value())
            return QStringLiteral("--lat e --lon vão juntas");
    } else if (o.opcoesChuva) {
        return QStringLiteral("--formato, --intervalo, --balde, --criterio, --separacao-h, --separacao-mm, "
                              "--minimo-mm, --minimo-15min-mm, --energia, --falhas-max, --lat, --lon, --alt e "
                              "--eventos são opções de chuva");
    }
    if (o.periodo && comando != "estimar" && comando != "perda")
        return QStringLiteral("--periodo é opção de estimar e perda");
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    PastaDados::ReusaMemoriaLiberada();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();

    QString pasta = QDir(PastaRecursos()).filePath("Dados");
    Opcoes opcoes;
    QString comando;
    QStringList argumentosComando; // what follows minhas-estacoes
    // chuva's thresholds, laid over its preset once every option is read.
    QString criterio = QStringLiteral("rusle");
    std::optional<double> separacaoH, separacaoMm, minimoMm, minimo15Mm, falhasMax, intervalo, balde;
    try {
        for (qsizetype i = 1; i < args.size(); ++i) {
            const QString& a = args[i];
            if (LeFator(args, i, QStringLiteral("--separacao-h"), separacaoH) ||
                LeFator(args, i, QStringLiteral("--separacao-mm"), separacaoMm) ||
                LeFator(args, i, QStringLiteral("--minimo-mm"), minimoMm) ||
                LeFator(args, i, QStringLiteral("--minimo-15min-mm"), minimo15Mm) ||
                LeFator(args, i, QStringLiteral("--falhas-max"), falhasMax) ||
                LeFator(args, i, QStringLiteral("--intervalo"), intervalo) ||
                LeFator(args, i, QStringLiteral("--balde"), balde) ||
                LeFator(args, i, QStringLiteral("--lat"), opcoes.chuva.latitude) ||
                LeFator(args, i, QStringLiteral("--lon"), opcoes.chuva.longitude) ||
                LeFator(args, i, QStringLiteral("--alt"), opcoes.chuva.altitude)) {
                opcoes.opcoesChuva = true;
                continue;
            }
            if (const auto formato = ValorDaOpcao(args, i, QStringLiteral("--formato"))) {
                const auto f = FormatoDoTexto(*formato);
                if (!f)
                    throw Exception(
                        ("--formato: \"" + *formato + "\" não é auto, serie, inmet nem basculas").toStdString());
                opcoes.chuva.leitura.formato = *f;
                opcoes.opcoesChuva = true;
                continue;
            }
            if (const auto energia = ValorDaOpcao(args, i, QStringLiteral("--energia"))) {
                const auto e = EquacaoDoTexto(*energia);
                if (!e)
                    throw Exception(
                        ("--energia: \"" + *energia + "\" não é brown-foster, mcgregor nem wischmeier-smith")
                            .toStdString());
                opcoes.chuva.criterios.energia = *e;
                opcoes.opcoesChuva = true;
                continue;
            }
            if (const auto c = ValorDaOpcao(args, i, QStringLiteral("--criterio"))) {
                if (!CriteriosDoPreset(*c))
                    throw Exception(("--criterio: \"" + *c + "\" não é rusle nem brasil").toStdString());
                criterio = *c;
                opcoes.opcoesChuva = true;
                continue;
            }
            if (const auto eventos = ValorDaOpcao(args, i, QStringLiteral("--eventos"))) {
                opcoes.chuva.eventos = *eventos;
                opcoes.opcoesChuva = true;
                continue;
            }
            if (const auto saida = ValorDaOpcao(args, i, QStringLiteral("--saida"))) {
                opcoes.saida = *saida;
                continue;
            }
            if (const auto passo = ValorDaOpcao(args, i, QStringLiteral("--passo"))) {
                bool ok = false;
                opcoes.passo = passo->toInt(&ok);
                if (!ok || opcoes.passo < 1 || opcoes.passo > PassoMaximoSegundos)
                    throw Exception(QStringLiteral("--passo deve ser um número inteiro de segundos de 1 a %1")
                                        .arg(PassoMaximoSegundos)
                                        .toStdString());
                continue;
            }
            if (const auto periodo = ValorDaOpcao(args, i, QStringLiteral("--periodo"))) {
                opcoes.periodo = PeriodoDoTexto(*periodo);
                // The order of the dates and the length are checked once, here.
                CalculaErosividadePeriodo(ValoresMensais{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, opcoes.periodo->first,
                                          opcoes.periodo->second);
                continue;
            }
            if (const auto estagios = ValorDaOpcao(args, i, QStringLiteral("--estagios"))) {
                opcoes.estagios = *estagios;
                continue;
            }
            if (LeFator(args, i, QStringLiteral("--k"), opcoes.k) ||
                LeFator(args, i, QStringLiteral("--l"), opcoes.l) ||
                LeFator(args, i, QStringLiteral("--s"), opcoes.s) ||
                LeFator(args, i, QStringLiteral("--c"), opcoes.c) || LeFator(args, i, QStringLiteral("--p"), opcoes.p))
                continue;
            if (a == "--help" || a == "-h") {
                std::fputs(TextoAjuda, stdout);
                return Sucesso;
            } else if (a == "--exato") {
                opcoes.exato = true;
            } else if (a == "--sem-minhas-estacoes") {
                opcoes.semMinhasEstacoes = true;
            } else if (a == "--mensal") {
                opcoes.mensal = true;
            } else if (a == "--cabecalho") {
                opcoes.cabecalho = true;
            } else if (a == "--dados") {
                if (++i == args.size()) {
                    Erro("falta a pasta depois de --dados (veja pluviar-cli --help)");
                    return ErroDeUso;
                }
                pasta = args[i];
            } else if (a.startsWith("--dados=")) {
                pasta = a.mid(8);
            } else if (comando == "minhas-estacoes" && argumentosComando.size() < 2) {
                argumentosComando << a;
            } else if (comando == "chuva" && opcoes.chuva.arquivo.isEmpty() && !a.startsWith('-')) {
                opcoes.chuva.arquivo = a;
            } else if (a.startsWith('-') || !comando.isEmpty()) {
                throw Exception(("argumento desconhecido: " + a + " (veja pluviar-cli --help)").toStdString());
            } else {
                comando = a;
            }
        }
        CriteriosChuva& c = opcoes.chuva.criterios;
        c = *CriteriosDoPreset(criterio, c);
        c.separacaoH = separacaoH.value_or(c.separacaoH);
        c.separacaoMm = separacaoMm.value_or(c.separacaoMm);
        c.minimoMm = minimoMm.value_or(c.minimoMm);
        c.minimo15Mm = minimo15Mm.value_or(c.minimo15Mm);
        c.falhasMaxPorcento = falhasMax.value_or(c.falhasMaxPorcento);
        ValidaCriterios(c);
        if (intervalo) {
            if (*intervalo != std::floor(*intervalo) || *intervalo < 1 || *intervalo > 60)
                throw Exception("--intervalo deve ser um número inteiro de minutos de 1 a 60");
            opcoes.chuva.leitura.intervaloMin = static_cast<int>(*intervalo);
        }
        if (balde) {
            if (!(*balde > 0.0) || *balde > 10.0)
                throw Exception("--balde deve ser a profundidade da báscula, maior que 0 e até 10 mm");
            opcoes.chuva.leitura.baldeMm = *balde;
        }
    } catch (const std::exception& e) {
        Erro(QString::fromUtf8(e.what()));
        return ErroDeUso;
    }
    if (comando != "estacoes" && comando != "localidades" && comando != "estimar" && comando != "grade" &&
        comando != "fator-c" && comando != "perda" && comando != "chuva" && comando != "minhas-estacoes") {
        Erro((comando.isEmpty() ? QStringLiteral("falta o comando") : "comando desconhecido: " + comando) +
             " (estacoes, localidades, estimar, fator-c, perda, grade, chuva ou minhas-estacoes; veja pluviar-cli "
             "--help)");
        return ErroDeUso;
    }
    // The user's file alone: no data folder is read.
    if (comando == "minhas-estacoes") {
        try {
            Saida saida;
            const int codigo = MinhasEstacoes(argumentosComando, opcoes, saida);
            saida.Fecha();
            return codigo;
        } catch (const std::exception& e) {
            Erro(QString::fromUtf8(e.what()));
            return ErroDeUso;
        }
    }
    if (const QString falta = OpcoesQueFaltam(comando, opcoes); !falta.isEmpty()) {
        Erro(falta + " (veja pluviar-cli --help)");
        return ErroDeUso;
    }
    // The place commands that need the monthly values: a period, a crop's stages.
    const bool lugares = comando == "estimar" || comando == "fator-c" || comando == "perda";
    const bool precisaMensal =
        opcoes.mensal || comando == "fator-c" || comando == "perda" || (comando == "estimar" && opcoes.periodo);
    if (comando == "grade" && opcoes.saida.isEmpty()) {
        Erro("grade precisa de --saida ARQUIVO.tif (veja pluviar-cli --help)");
        return ErroDeUso;
    }

    PastaDados d;
    if (comando == "chuva") {
        // The record needs no data folder: without one only the comparison with the map
        // is left out, and says why.
        QString falhaPasta;
        try {
            PartesPasta partes;
            partes.rede = partes.grade = partes.contorno = true;
            d.Carrega(pasta, partes);
            if (!d.PodeEstimar())
                falhaPasta = d.MotivoSemEstimativa();
        } catch (const std::exception& e) {
            falhaPasta = QString::fromUtf8(e.what());
        }
        try {
            Saida saida;
            const int codigo = ChuvaDoRegistro(d, falhaPasta, opcoes, saida);
            saida.Fecha();
            return codigo;
        } catch (const std::exception& e) {
            Erro(QString::fromUtf8(e.what()));
            return ErroDeUso;
        }
    }
    try {
        const bool estima = lugares || comando == "grade" || comando == "localidades";
        PartesPasta partes;
        // estacoes gives the surface's value beside each stored one: the model and the grid
        // it may need, without the outline.
        partes.rede = partes.grade = estima || comando == "estacoes";
        partes.contorno = estima;
        partes.mensal = precisaMensal;
        d.Carrega(pasta, partes);
        // Months that do not add up to the stations' R, or a station without them, give
        // no monthly value at all rather than numbers the folder cannot vouch for.
        if (precisaMensal && !d.FalhaMensal().isEmpty())
            throw EInOutError(d.FalhaMensal().toStdString());
        if (!d.FalhaSedes().isEmpty())
            throw EInOutError(d.FalhaSedes().toStdString());
        // A network that failed to load is not fatal: station places still answer, and
        // every estimate says why it cannot run, as in the window. Without the grid only
        // the lines that leave the altitude empty fail; the reason is said once, when the
        // first line needs the grid (it is read then, not before).
        if (comando == "grade" && !d.FalhaGrade().isEmpty())
            throw EInOutError(d.FalhaGrade().toStdString());
        // The user's own stations join every estimate unless asked not to; a damaged file,
        // or a folder whose model cannot take them, gives no number at all.
        if (partes.rede && !opcoes.semMinhasEstacoes)
            d.UsaMinhasEstacoes(LeMinhasEstacoes(ArquivoMinhasEstacoes()));
        d.AoFalharGrade(
            [](const QString& falha) { Erro("aviso: " + falha + " Linhas sem altitude não podem ser respondidas."); });
    } catch (const std::exception& e) {
        Erro(QString::fromUtf8(e.what()));
        return ErroDeUso;
    }

    if (comando == "grade") {
        try {
            return Grade(d, opcoes);
        } catch (const std::exception& e) {
            Erro(QString::fromUtf8(e.what()));
            return ErroDeUso;
        }
    }
    try {
        Saida saida;
        int codigo = Sucesso;
        if (comando == "estacoes")
            codigo = Estacoes(d, opcoes, saida);
        else if (comando == "localidades")
            codigo = Localidades(d, opcoes, saida);
        else if (comando == "fator-c")
            codigo = FatorCDosLugares(d, opcoes, saida);
        else if (comando == "perda")
            codigo = PerdaDosLugares(d, opcoes, saida);
        else
            codigo = Estimar(d, opcoes, saida);
        saida.Fecha();
        return codigo;
    } catch (const std::exception& e) {
        Erro(QString::fromUtf8(e.what()));
        return ErroDeUso;
    }
}
