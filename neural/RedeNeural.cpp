/*
 * Implements the column-major matrix and the back-propagation network with one hidden layer. The
 * matrix owns rows × cols values through a unique_ptr and checks every index it receives. The
 * network keeps flat weight vectors, one row per receiving unit, with the bias weight last.
 * SetNetworkSize must come before Propagate or Train: while the sizes are 0 no input passes their
 * checks, because no matrix is 0 × 1. Matrices carry inputs and targets in, and GetOutput copies
 * the output layer out.
 */
#include "neural/RedeNeural.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// --- classMatrix ------------------------------------------------------------------------

classMatrix::classMatrix(unsigned r, unsigned c) {
    // A zero size in either dimension keeps data_ null and both sizes 0, so asking for 3 × 0 gives
    // 0 × 0. make_unique value-initializes, so the elements start at 0.
    if (r == 0 || c == 0) return;
    data_ = std::make_unique<double[]>(static_cast<std::size_t>(r) * c);
    rows = r;
    cols = c;
}

classMatrix::classMatrix(unsigned r, unsigned c, const double* values) : classMatrix(r, c) {
    if (data_ && values) std::copy(values, values + Tamanho(), data_.get());
}

classMatrix::classMatrix(const classMatrix& outra) : classMatrix(outra.rows, outra.cols, outra.Data()) {}

classMatrix::classMatrix(classMatrix&& outra) noexcept
    : rows(outra.rows), cols(outra.cols), data_(std::move(outra.data_)) {
    // The source is left as a consistent 0 × 0 whose data_ is null.
    outra.rows = 0;
    outra.cols = 0;
}

classMatrix& classMatrix::operator=(const classMatrix& outra) {
    if (this == &outra) return *this;
    // Same shape reuses the buffer; only the values are copied.
    if (rows != outra.rows || cols != outra.cols) {
        // Allocate before touching anything, so that a failure leaves this matrix whole.
        std::unique_ptr<double[]> novo;
        if (outra.Tamanho() > 0) novo = std::make_unique<double[]>(outra.Tamanho());
        data_ = std::move(novo);
        rows = outra.rows;
        cols = outra.cols;
    }
    // An empty source leaves data_ null and the copy is skipped.
    if (data_) std::copy(outra.data_.get(), outra.data_.get() + Tamanho(), data_.get());
    return *this;
}

classMatrix& classMatrix::operator=(classMatrix&& outra) noexcept {
    if (this == &outra) return *this;
    data_ = std::move(outra.data_);
    rows = outra.rows;
    cols = outra.cols;
    outra.rows = 0;
    outra.cols = 0;
    return *this;
}

const double& classMatrix::Element(unsigned row, unsigned col) const {
    if (row >= rows || col >= cols) throw InvalidIndexException();
    // Column-major storage: in a 3 × 2 matrix, (1, 1) sits at index 1 + 1·3 = 4.
    return data_[row + static_cast<std::size_t>(col) * rows];
}

double& classMatrix::Element(unsigned row, unsigned col) {
    // One bounds check serves both overloads; the const is removed only on an object that was not
    // const.
    return const_cast<double&>(static_cast<const classMatrix*>(this)->Element(row, col));
}

const double& classMatrix::VetorValido(unsigned i) const {
    // An empty 0 × 0 matrix is neither a row nor a column and throws here.
    if (rows != 1 && cols != 1) throw NonOneDimensionalMatrixException();
    if (i >= Tamanho()) throw InvalidIndexException();
    return data_[i];
}

const double& classMatrix::VectorElement(unsigned i) const { return VetorValido(i); }

double& classMatrix::VectorElement(unsigned i) { return const_cast<double&>(VetorValido(i)); }

classMatrix classMatrix::GetColumn(unsigned c) const {
    if (c >= cols) throw InvalidIndexException();
    // A column is contiguous in column-major storage, so it is copied straight from offset c·rows.
    return classMatrix(rows, 1, data_.get() + static_cast<std::size_t>(c) * rows);
}

void classMatrix::SetColumn(unsigned c, const classMatrix& column) {
    if (c >= cols) throw InvalidIndexException();
    if (column.cols != 1 || column.rows != rows) throw InvalidSubmatrixSizeException();
    std::copy(column.data_.get(), column.data_.get() + rows, data_.get() + static_cast<std::size_t>(c) * rows);
}

classMatrix classMatrix::SubMatrix(unsigned row, unsigned col, unsigned height, unsigned width) const {
    // The start must lie inside even for an empty block. The 64-bit sums keep, say, row 1 plus
    // height 0xFFFFFFFF from wrapping to 0 and passing.
    if (row >= rows || col >= cols) throw InvalidIndexException();
    if (std::uint64_t{row} + height > rows || std::uint64_t{col} + width > cols)
        throw InvalidSubmatrixSizeException();
    classMatrix bloco(height, width);
    for (unsigned i = 0; i < bloco.cols; ++i)
        for (unsigned j = 0; j < bloco.rows; ++j)
            bloco.data_[j + static_cast<std::size_t>(i) * height] =
                data_[(row + j) + static_cast<std::size_t>(col + i) * rows];
    return bloco;
}

// --- classBackPropagation ---------------------------------------------------------------

void classBackPropagation::SetNetworkSize(unsigned inputs, unsigned hidden, unsigned outputs) {
    // Whatever happens below, the old network is gone; until the new one is complete the
    // network is empty, so that nothing indexes arrays that do not match its sizes.
    Esvaziar();
    // Emptying comes first, so a rejected size also leaves an empty network.
    if (inputs == 0 || hidden == 0 || outputs == 0) throw InvalidNumberOfNeuronsException();

    const std::size_t ni = std::size_t{inputs} + 1;
    const std::size_t nh = std::size_t{hidden} + 1;
    // Everything is allocated into locals first; a failed allocation leaves the members as
    // Esvaziar left them.
    std::vector<double> entrada(ni, 0.0), oculta(nh, 0.0), saida(outputs, 0.0);
    std::vector<double> w1(hidden * ni, 0.0), w2(outputs * nh, 0.0);
    std::vector<double> dw1(w1.size(), 0.0), dw2(w2.size(), 0.0);
    // The bias slots stay 1.0 because Avancar writes only the first inputs_ and hiddenUnits_
    // entries.
    entrada.back() = 1.0;
    oculta.back() = 1.0;

    input_ = std::move(entrada);
    hidden_ = std::move(oculta);
    output_ = std::move(saida);
    w1_ = std::move(w1);
    w2_ = std::move(w2);
    dw1_ = std::move(dw1);
    dw2_ = std::move(dw2);
    inputs_ = inputs;
    hiddenUnits_ = hidden;
    outputs_ = outputs;
}

void classBackPropagation::Esvaziar() noexcept {
    inputs_ = hiddenUnits_ = outputs_ = 0;
    // Swapping with an empty vector releases the capacity, which clear would keep.
    for (auto* v : {&input_, &hidden_, &output_, &w1_, &w2_, &dw1_, &dw2_}) std::vector<double>().swap(*v);
}

void classBackPropagation::GetNetworkSize(unsigned& inputs, unsigned& hidden, unsigned& outputs) const {
    inputs = inputs_;
    hidden = hiddenUnits_;
    outputs = outputs_;
}

std::uint32_t classBackPropagation::RandomInteger(std::uint32_t maximo) {
    // Rejection keeps every value equally likely and the sequence the same on every
    // standard library (the distributions of <random> differ from one library to another).
    if (maximo == std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(gerador_());
    const std::uint64_t faixa = std::uint64_t{maximo} + 1;
    // limite is the largest multiple of faixa not above 2^32, and draws at or above it are
    // redrawn. For maximo 400000, faixa is 400001 and limite is 4294810737, so 156559 of the 2^32
    // values are rejected.
    const std::uint64_t limite = (std::uint64_t{1} << 32) / faixa * faixa;
    std::uint64_t x;
    do x = gerador_();
    while (x >= limite);
    return static_cast<std::uint32_t>(x % faixa);
}

void classBackPropagation::RandomizeWeights() {
    // W1 is filled first, then W2, so one seed always yields the same weights.
    for (double& w : w1_) w = RandomInteger(400000) / 200000.0 - 1.0;
    for (double& w : w2_) w = RandomInteger(400000) / 200000.0 - 1.0;
}

double classBackPropagation::Sigmoid(double x) {
    // Below −700 the value is under 1e-304: 0, without the overflow of exp(−x) that would
    // show in the calling thread's floating-point flags.
    if (x < -700.0) return 0.0;
    return 1.0 / (std::exp(-x) + 1.0);
}

void classBackPropagation::VerificarVetor(const classMatrix& m, unsigned elementos) const {
    if (m.cols != 1) throw NonVectorialValueException();
    if (m.rows != elementos) throw IncompatibleNumberOfElementsException();
}

void classBackPropagation::Avancar(const double* entrada) {
    const std::size_t ni = std::size_t{inputs_} + 1;
    const std::size_t nh = std::size_t{hiddenUnits_} + 1;
    std::copy(entrada, entrada + inputs_, input_.begin());
    for (std::size_t i = 0; i < hiddenUnits_; ++i) {
        const double* w = &w1_[i * ni];
        double net = 0.0;
        // Row i of w1_ holds the ni weights into hidden unit i; the last one multiplies the bias
        // input 1.0.
        for (std::size_t j = 0; j < ni; ++j) net += input_[j] * w[j];
        hidden_[i] = Sigmoid(net);
    }
    for (std::size_t k = 0; k < outputs_; ++k) {
        const double* w = &w2_[k * nh];
        double net = 0.0;
        for (std::size_t j = 0; j < nh; ++j) net += hidden_[j] * w[j];
        output_[k] = Sigmoid(net);
    }
}

void classBackPropagation::Propagate(const classMatrix& input) {
    VerificarVetor(input, inputs_);
    Avancar(input.Data());
}

void classBackPropagation::Train(const classMatrix& input, const classMatrix& target) {
    // Both checks run before Avancar, so a shape error changes no state.
    if (input.cols != 1 || target.cols != 1) throw NonVectorialValueException();
    if (input.rows != inputs_ || target.rows != outputs_) throw IncompatibleNumberOfElementsException();
    Avancar(input.Data());

    const std::size_t ni = std::size_t{inputs_} + 1;
    const std::size_t nh = std::size_t{hiddenUnits_} + 1;
    const double* alvo = target.Data();
    const double eta = learningRate_;
    const double alfa = momentum_;

    // Output layer.
    for (std::size_t k = 0; k < outputs_; ++k) {
        const double o = output_[k];
        // The sigmoid's derivative is o(1 − o). With target 1 and output 0.5, delta is 0.5 · 0.5 ·
        // 0.5 = 0.125.
        const double delta = (alvo[k] - o) * o * (1.0 - o);
        double* w = &w2_[k * nh];
        double* dw = &dw2_[k * nh];
        for (std::size_t j = 0; j < nh; ++j) {
            // With the default rate 2.0 and momentum 0, that delta gives a change of 0.25 on the
            // bias weight, whose hidden value is 1.
            dw[j] = eta * delta * hidden_[j] + alfa * dw[j];
            w[j] += dw[j];
        }
    }
    // Hidden layer, through the output weights just updated.
    for (std::size_t j = 0; j < hiddenUnits_; ++j) {
        double s = 0.0;
        for (std::size_t k = 0; k < outputs_; ++k) {
            const double o = output_[k];
            // The output delta is recomputed from output_ and the target rather than stored. w2_[j
            // + k·nh] is the weight from hidden unit j to output k. The bias unit has no incoming
            // weights and is not visited.
            s += (alvo[k] - o) * o * (1.0 - o) * w2_[j + k * nh];
        }
        const double h = hidden_[j];
        // The learning rate is folded in here, so each change below is gradiente times the input
        // plus momentum.
        const double gradiente = eta * s * h * (1.0 - h);
        double* w = &w1_[j * ni];
        double* dw = &dw1_[j * ni];
        for (std::size_t i = 0; i < ni; ++i) {
            dw[i] = gradiente * input_[i] + alfa * dw[i];
            w[i] += dw[i];
        }
    }
}

classMatrix classBackPropagation::GetOutput() const {
    // An empty network gives a 0 × 0 matrix; before any forward pass the values are 0.
    return classMatrix(outputs_, 1, output_.data());
}

std::size_t classBackPropagation::IndiceW1(unsigned hiddenUnit, unsigned input) const {
    // input may equal inputs_, which selects the bias weight. With 3 inputs, (2, 3) maps to 3 +
    // 2·4 = 11.
    if (hiddenUnit >= hiddenUnits_ || input > inputs_) throw std::out_of_range("The weight index is invalid.");
    return input + std::size_t{hiddenUnit} * (std::size_t{inputs_} + 1);
}

std::size_t classBackPropagation::IndiceW2(unsigned output, unsigned hiddenUnit) const {
    // hiddenUnit may equal hiddenUnits_, which selects the bias weight of that output.
    if (output >= outputs_ || hiddenUnit > hiddenUnits_) throw std::out_of_range("The weight index is invalid.");
    return hiddenUnit + std::size_t{output} * (std::size_t{hiddenUnits_} + 1);
}

double classBackPropagation::GetWeightInputHidden(unsigned hiddenUnit, unsigned input) const {
    return w1_[IndiceW1(hiddenUnit, input)];
}

double classBackPropagation::GetWeightHiddenOutput(unsigned output, unsigned hiddenUnit) const {
    return w2_[IndiceW2(output, hiddenUnit)];
}

void classBackPropagation::SetWeightInputHidden(unsigned hiddenUnit, unsigned input, double valor) {
    w1_[IndiceW1(hiddenUnit, input)] = valor;
}

void classBackPropagation::SetWeightHiddenOutput(unsigned output, unsigned hiddenUnit, double valor) {
    w2_[IndiceW2(output, hiddenUnit)] = valor;
}
