/*
 * Builds the two forms of an altitude grid: DeMetros shares the given 16-bit buffer and takes the
 * shape as given, while DeValores reads the shape from the matrix it holds.
 */
#include "estimation/GradeAltitudes.h"

#include <utility>

GradeAltitudes GradeAltitudes::DeMetros(std::int32_t linhas, std::int32_t colunas,
                                        std::shared_ptr<const std::int16_t[]> metros)
{
    GradeAltitudes grade;
    grade.linhas_ = linhas;
    grade.colunas_ = colunas;
    grade.metros_ = std::move(metros);
    return grade;
}

GradeAltitudes GradeAltitudes::DeValores(Matriz valores)
{
    GradeAltitudes grade;
    grade.exatos_ = std::move(valores);
    grade.linhas_ = grade.exatos_.Linhas();
    grade.colunas_ = grade.exatos_.Colunas();
    return grade;
}
