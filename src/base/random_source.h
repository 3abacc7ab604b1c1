#pragma once

// Where the effects take their random numbers: uniform 15-bit values, 0..32767.
class RandomSource {
public:
    virtual int next() = 0;

protected:
    ~RandomSource() = default;
};

// The C runtime's generator, which the show's set-up restarts from one seed, so each showing draws
// the same sequence and the text takes its numbers after the noise texture. Only the low 15 bits
// are kept, which is all some runtimes give.
class RuntimeRandom final : public RandomSource {
public:
    int next() override;
};
