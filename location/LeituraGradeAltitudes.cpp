#include "location/LeituraGradeAltitudes.h"

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"
#include "estimation/ParametrosRede.h"
#include "estimation/TokenizadorMatriz.h"

#include <QDir>

#include <charconv>
#include <limits>
#include <optional>

namespace {

const QString kArquivoGrade = QStringLiteral("sp_alt.txt");

// The grid of a well-formed matrix, refused when it has no row or no column.
GradeAltitudes ExigeGrade(Matriz grade)
{
    if (grade.Linhas() < 1 || grade.Colunas() < 1)
        throw EInOutError((kArquivoGrade + QStringLiteral(": ") +
                           QStringLiteral("a grade de altitudes está vazia (o arquivo declara %1 × %2)")
                               .arg(grade.Linhas())
                               .arg(grade.Colunas()))
                              .toStdString());
    return GradeAltitudes::DeValores(std::move(grade));
}

// A separator of the matrix format: any byte from 0 to 32.
bool Separador(char c) { return static_cast<unsigned char>(c) <= 32; }

// The grid when the whole text is two counts followed by exactly that many plain whole
// numbers that fit 16 bits, parsed straight into their storage; empty for anything else
// (a fraction, an exponent, a "+", a long token, a fault), which the general reader then
// takes or refuses with its own message.
std::optional<std::pair<std::int32_t, std::int32_t>> MetrosInteiros(std::string_view texto,
                                                                    std::shared_ptr<std::int16_t[]>& destino)
{
    // Far below the general reader's cut of a number token after 64 bytes.
    constexpr std::ptrdiff_t kMaxDigitos = 16;
    try {
        TokenizadorMatriz tokens(texto);
        const std::int32_t linhas = tokens.Contagem();
        const std::int32_t colunas = tokens.Contagem();
        if (linhas < 1 || colunas < 1)
            return std::nullopt;
        const std::size_t total = static_cast<std::size_t>(linhas) * static_cast<std::size_t>(colunas);
        if (total > tokens.Restantes() / 2)
            return std::nullopt;
        // Not zero-filled: every element is written below, or the whole is dropped.
        auto metros = std::make_shared_for_overwrite<std::int16_t[]>(total);
        const char* p = texto.data() + tokens.Posicao();
        const char* const fim = texto.data() + tokens.PosicaoDoFim();
        for (std::size_t k = 0; k < total; ++k) {
            while (p != fim && Separador(*p))
                ++p;
            int valor = 0;
            const auto [depois, erro] = std::from_chars(p, fim, valor);
            if (erro != std::errc() || depois - p > kMaxDigitos || (depois != fim && !Separador(*depois)) ||
                valor < std::numeric_limits<std::int16_t>::min() || valor > std::numeric_limits<std::int16_t>::max())
                return std::nullopt;
            metros[k] = static_cast<std::int16_t>(valor);
            p = depois;
        }
        while (p != fim && Separador(*p))
            ++p;
        if (p != fim)
            return std::nullopt;
        destino = std::move(metros);
        return std::pair{linhas, colunas};
    } catch (const EFormatoMatriz&) {
        return std::nullopt;
    }
}

} // namespace

GradeAltitudes GradeAltitudesExatasDeTexto(std::string_view texto)
{
    Matriz grade;
    LeMatrizDeTexto(grade, texto, kArquivoGrade);
    return ExigeGrade(std::move(grade));
}

GradeAltitudes GradeAltitudesDeTexto(std::string_view texto)
{
    std::shared_ptr<std::int16_t[]> metros;
    if (const auto forma = MetrosInteiros(texto, metros))
        return GradeAltitudes::DeMetros(forma->first, forma->second, std::move(metros));
    return GradeAltitudesExatasDeTexto(texto);
}

GradeAltitudes CarregaGradeAltitudes(const QString& pastaDados)
{
    const QString arquivo = QDir(pastaDados).filePath(kArquivoGrade);
    const ConteudoArquivo conteudo = LeArquivoRegular(arquivo, LimiteArquivoMatriz);
    if (conteudo.falha.isEmpty())
        return GradeAltitudesDeTexto(
            std::string_view(conteudo.bytes.constData(), static_cast<std::size_t>(conteudo.bytes.size())));
    // A file that cannot be read is refused in the general reader's words.
    Matriz grade;
    LeMatriz(grade, arquivo);
    return ExigeGrade(std::move(grade));
}
