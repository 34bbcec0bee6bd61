/*
 * Tests classMatrix, a matrix stored by columns. Element(r, c) reaches offset r + c × rows, and
 * any zero dimension makes an empty 0 × 0 matrix with no storage. Copies and assignments get their
 * own buffers. Bad indices, shapes and submatrix ranges each raise their own MatrixException
 * subclass, which is also a std::exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "neural/RedeNeural.h"

namespace {

// 3 × 2 matrix holding 1..6 in storage order: columns (1, 2, 3) and (4, 5, 6).
classMatrix Matriz3x2() {
    const double v[] = {1, 2, 3, 4, 5, 6};
    // The values are copied in storage order, so the first three fill column 0.
    return classMatrix(3, 2, v);
}

}  // namespace

TEST(classMatrix, TamanhosEArmazenamentoPorColuna) {
    // A zero in either dimension clears both and allocates nothing.
    for (auto [r, c] : {std::pair{0u, 5u}, std::pair{5u, 0u}, std::pair{0u, 0u}}) {
        const classMatrix m(r, c);
        EXPECT_EQ(m.rows, 0u);
        EXPECT_EQ(m.cols, 0u);
        EXPECT_EQ(m.Data(), nullptr);
    }
    classMatrix m(2, 3);
    ASSERT_NE(m.Data(), nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.Data()[i], 0.0);
    // In a 2 × 3 matrix, (1, 2) is offset 1 + 2 × 2 = 5.
    m.Element(1, 2) = 7.5;
    EXPECT_EQ(m.Data()[5], 7.5);
    m.Element(1, 0) = 2.5;
    EXPECT_EQ(m.Data()[1], 2.5);

    const classMatrix v = Matriz3x2();
    EXPECT_EQ(v.Element(2, 0), 3);
    // (0, 1) is offset 0 + 1 × 3 = 3, which holds 4.
    EXPECT_EQ(v.Element(0, 1), 4);
}

TEST(classMatrix, CopiaEAtribuicaoSaoProfundas) {
    classMatrix a = Matriz3x2();
    classMatrix b(a);
    a.Element(0, 0) = 100;
    EXPECT_EQ(b.Element(0, 0), 1);

    classMatrix c(1, 1);
    c = b;  // other sizes: takes the source's
    EXPECT_EQ(c.rows, 3u);
    EXPECT_EQ(c.cols, 2u);
    EXPECT_EQ(c.Element(2, 1), 6);
    // The assigned copy does not share the source's buffer.
    EXPECT_NE(c.Data(), b.Data());

    c = c;  // self-assignment keeps everything
    EXPECT_EQ(c.Element(1, 1), 5);

    // Assigning an empty matrix drops the storage as well as the sizes.
    c = classMatrix();
    EXPECT_EQ(c.rows, 0u);
    EXPECT_EQ(c.Data(), nullptr);
    const classMatrix vazia;
    const classMatrix copiaVazia(vazia);
    EXPECT_EQ(copiaVazia.Data(), nullptr);
}

TEST(classMatrix, IndicesInvalidos) {
    classMatrix m = Matriz3x2();
    EXPECT_THROW(m.Element(3, 0), classMatrix::InvalidIndexException);
    EXPECT_THROW(m.Element(0, 2), classMatrix::InvalidIndexException);
    // An empty matrix rejects every index, even (0, 0).
    EXPECT_THROW(classMatrix().Element(0, 0), classMatrix::InvalidIndexException);
    EXPECT_THROW(m.GetColumn(2), classMatrix::InvalidIndexException);

    // Each error is a MatrixException and a std::exception with its own message.
    try {
        m.Element(5, 5);
        FAIL();
    } catch (const classMatrix::MatrixException& e) {
        EXPECT_STREQ(e.what(), "These index are invalid.");
    }
    try {
        m.VectorElement(0);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "This is not either a row matrix or a column matrix.");
    }
    try {
        // Row 2 is a valid start, but two rows from it end past the third row, so the size error
        // is raised.
        m.SubMatrix(2, 0, 2, 1);
        FAIL();
    } catch (const classMatrix::MatrixException& e) {
        EXPECT_STREQ(e.what(), "The given submatrix does not fit in this matrix.");
    }
}

TEST(classMatrix, ElementoDeVetor) {
    EXPECT_THROW(classMatrix(2, 2).VectorElement(0), classMatrix::NonOneDimensionalMatrixException);
    EXPECT_THROW(classMatrix().VectorElement(0), classMatrix::NonOneDimensionalMatrixException);
    for (auto [r, c] : {std::pair{1u, 4u}, std::pair{4u, 1u}}) {
        classMatrix v(r, c);
        // In both a 1 × 4 and a 4 × 1 matrix, element 3 is storage offset 3.
        v.VectorElement(3) = 9;
        EXPECT_EQ(v.Data()[3], 9);
        EXPECT_THROW(v.VectorElement(4), classMatrix::InvalidIndexException);
    }
}

TEST(classMatrix, Colunas) {
    classMatrix m = Matriz3x2();
    const classMatrix col = m.GetColumn(1);
    ASSERT_EQ(col.rows, 3u);
    ASSERT_EQ(col.cols, 1u);
    EXPECT_EQ(col.VectorElement(0), 4);
    EXPECT_EQ(col.VectorElement(2), 6);

    // Column 0 becomes (4, 5, 6), so both columns now end in 6.
    m.SetColumn(0, col);
    EXPECT_EQ(m.Element(2, 0), 6);
    EXPECT_EQ(m.Element(2, 1), 6);

    // The column index is checked before the argument's shape.
    EXPECT_THROW(m.SetColumn(2, classMatrix(2, 2)), classMatrix::InvalidIndexException);
    // The argument must be exactly rows × 1: 2 × 1 is too short, 1 × 3 is a row and 3 × 2 has two
    // columns.
    EXPECT_THROW(m.SetColumn(0, classMatrix(2, 1)), classMatrix::InvalidSubmatrixSizeException);
    EXPECT_THROW(m.SetColumn(0, classMatrix(1, 3)), classMatrix::InvalidSubmatrixSizeException);
    EXPECT_THROW(m.SetColumn(0, classMatrix(3, 2)), classMatrix::InvalidSubmatrixSizeException);
    EXPECT_EQ(m.Element(0, 0), 4);  // a refused column changes nothing
}

TEST(classMatrix, Submatrizes) {
    const classMatrix m = Matriz3x2();
    const classMatrix todo = m.SubMatrix(0, 0, m.rows, m.cols);
    ASSERT_EQ(todo.rows, 3u);
    ASSERT_EQ(todo.cols, 2u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(todo.Data()[i], m.Data()[i]);

    // The arguments are start row, start column, row count and column count; rows 1 and 2 of
    // column 1 give 5 and 6.
    const classMatrix bloco = m.SubMatrix(1, 1, 2, 1);
    ASSERT_EQ(bloco.rows, 2u);
    EXPECT_EQ(bloco.Element(0, 0), 5);
    EXPECT_EQ(bloco.Element(1, 0), 6);
    const classMatrix linha = m.SubMatrix(2, 0, 1, 2);
    EXPECT_EQ(linha.Element(0, 0), 3);
    EXPECT_EQ(linha.Element(0, 1), 6);

    // Start row 2 plus 2 rows reaches 4, past the 3 rows.
    EXPECT_THROW(m.SubMatrix(m.rows - 1, 0, 2, 1), classMatrix::InvalidSubmatrixSizeException);
    EXPECT_THROW(m.SubMatrix(0, 1, 1, 2), classMatrix::InvalidSubmatrixSizeException);
    EXPECT_THROW(m.SubMatrix(m.rows, 0, 1, 1), classMatrix::InvalidIndexException);
    // The start is checked before the size; sums past the largest index do not wrap.
    EXPECT_THROW(m.SubMatrix(0, 2, 99, 99), classMatrix::InvalidIndexException);
    // In 32-bit unsigned arithmetic, 1 + 0xFFFFFFFF would wrap to 0, yet the size is still
    // refused.
    EXPECT_THROW(m.SubMatrix(1, 0, 0xFFFFFFFFu, 1), classMatrix::InvalidSubmatrixSizeException);
}
