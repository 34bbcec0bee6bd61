#pragma once
// The model's neural network: a column-major matrix of doubles that carries inputs,
// targets and the training set, and a feed-forward network with one hidden layer of
// sigmoid units trained by online back-propagation with momentum.
//
// Neither class synchronises: the model's mutex guards its network and training set.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <random>
#include <vector>

class classMatrix {
public:
    class MatrixException : public std::exception {
    public:
        const char* what() const noexcept override { return mensagem_; }

    protected:
        explicit MatrixException(const char* mensagem) noexcept : mensagem_(mensagem) {}

    private:
        const char* mensagem_;
    };
    class InvalidIndexException : public MatrixException {
    public:
        InvalidIndexException() noexcept : MatrixException("These index are invalid.") {}
    };
    class NonOneDimensionalMatrixException : public MatrixException {
    public:
        NonOneDimensionalMatrixException() noexcept
            : MatrixException("This is not either a row matrix or a column matrix.") {}
    };
    class InvalidSubmatrixSizeException : public MatrixException {
    public:
        InvalidSubmatrixSizeException() noexcept
            : MatrixException("The given submatrix does not fit in this matrix.") {}
    };

    // rows × cols zeros; empty (0 × 0) when either is 0.
    explicit classMatrix(unsigned rows = 0, unsigned cols = 0);
    // As above, then rows × cols values copied in column-major order.
    classMatrix(unsigned rows, unsigned cols, const double* values);
    classMatrix(const classMatrix& outra);
    classMatrix(classMatrix&& outra) noexcept;
    classMatrix& operator=(const classMatrix& outra);
    classMatrix& operator=(classMatrix&& outra) noexcept;
    ~classMatrix() = default;

    // Element (row, col); InvalidIndexException unless row < rows and col < cols.
    double& Element(unsigned row, unsigned col);
    const double& Element(unsigned row, unsigned col) const;
    // The i-th value of a row or column matrix.
    double& VectorElement(unsigned i);
    const double& VectorElement(unsigned i) const;
    classMatrix GetColumn(unsigned c) const;
    // Copies a rows × 1 matrix into column c.
    void SetColumn(unsigned c, const classMatrix& column);
    // height × width block whose (j, i) is this matrix's (row + j, col + i).
    classMatrix SubMatrix(unsigned row, unsigned col, unsigned height, unsigned width) const;
    // The column-major values; null for an empty matrix.
    double* Data() { return data_.get(); }
    const double* Data() const { return data_.get(); }

    // The sizes, read directly by the callers; change them only through the operations.
    unsigned rows = 0;
    unsigned cols = 0;

private:
    std::size_t Tamanho() const { return static_cast<std::size_t>(rows) * cols; }
    const double& VetorValido(unsigned i) const;

    std::unique_ptr<double[]> data_;
};

class classBackPropagation {
public:
    class InvalidNumberOfNeuronsException : public std::exception {
    public:
        const char* what() const noexcept override { return "The desired number of neurons is invalid."; }
    };
    class NonVectorialValueException : public std::exception {
    public:
        const char* what() const noexcept override { return "The provided argument is not a vector."; }
    };
    class IncompatibleNumberOfElementsException : public std::exception {
    public:
        const char* what() const noexcept override {
            return "The number of elements of the vector is inconsistent.";
        }
    };

    // Empty network (all sizes 0), learning rate 2.0, momentum 0.
    classBackPropagation() = default;

    // Discards everything and shapes the network: bias entries 1.0, previous changes 0,
    // weights 0 until RandomizeWeights or the model loader sets them. A size of 0 throws
    // InvalidNumberOfNeuronsException; like a failed allocation it leaves an empty
    // network (all sizes 0), which no forward pass or training step can touch.
    void SetNetworkSize(unsigned inputs, unsigned hidden, unsigned outputs);
    void GetNetworkSize(unsigned& inputs, unsigned& hidden, unsigned& outputs) const;

    void SetLearningRate(double valor) { learningRate_ = valor; }
    void SetMomentum(double valor) { momentum_ = valor; }
    double GetLearningRate() const { return learningRate_; }
    double GetMomentum() const { return momentum_; }

    // Every weight becomes n / 200000 − 1 for n drawn uniformly from 0 to 400000 (steps of
    // 5e-6 over [−1, 1]): W1 by hidden unit, inputs then bias; then W2 by output unit,
    // hidden units then bias. The previous changes are kept.
    void RandomizeWeights();
    // The network's own generator. It starts from a fixed seed, so that every run of the
    // program draws the same weights; training rows are shuffled with it too.
    void Seed(std::uint32_t semente) { gerador_.seed(semente); }
    std::mt19937& Generator() { return gerador_; }
    // A whole number drawn uniformly from 0 to maximo.
    std::uint32_t RandomInteger(std::uint32_t maximo);

    // Forward pass of one input column (inputs × 1).
    void Propagate(const classMatrix& input);
    // One training step on one example: forward pass, then the output layer's weights,
    // then the hidden layer's with the output weights already updated. Changes nothing
    // when a shape check fails.
    void Train(const classMatrix& input, const classMatrix& target);
    // outputs × 1: the output layer of the last forward pass.
    classMatrix GetOutput() const;

    // Weight from input `input` (inputs = the bias) to hidden unit `hiddenUnit`, and from
    // hidden unit `hiddenUnit` (hidden = the bias) to output `output`. An index outside
    // the network throws std::out_of_range.
    double GetWeightInputHidden(unsigned hiddenUnit, unsigned input) const;
    double GetWeightHiddenOutput(unsigned output, unsigned hiddenUnit) const;
    void SetWeightInputHidden(unsigned hiddenUnit, unsigned input, double valor);
    void SetWeightHiddenOutput(unsigned output, unsigned hiddenUnit, double valor);

    static double Sigmoid(double x);

private:
    void Esvaziar() noexcept;
    std::size_t IndiceW1(unsigned hiddenUnit, unsigned input) const;
    std::size_t IndiceW2(unsigned output, unsigned hiddenUnit) const;
    void VerificarVetor(const classMatrix& m, unsigned elementos) const;
    void Avancar(const double* entrada);

    std::vector<double> input_;   // inputs + 1, the bias last (1.0)
    std::vector<double> hidden_;  // hidden + 1, the bias last (1.0)
    std::vector<double> output_;  // outputs
    std::vector<double> w1_;      // hidden × (inputs + 1), by hidden unit
    std::vector<double> w2_;      // outputs × (hidden + 1), by output unit
    std::vector<double> dw1_;     // previous changes of W1
    std::vector<double> dw2_;     // previous changes of W2
    unsigned inputs_ = 0;
    unsigned hiddenUnits_ = 0;
    unsigned outputs_ = 0;
    double learningRate_ = 2.0;
    double momentum_ = 0.0;
    std::mt19937 gerador_;
};
