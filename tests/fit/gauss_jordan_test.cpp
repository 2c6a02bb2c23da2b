// The Gauss-Jordan solver: solution, inverse in place, singular systems.
#include "fit/gauss_jordan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rows = std::vector<std::vector<double>>;

// Copies a square list into the 1-based QuadMatrix, reading only as many columns per row as there
// are rows; row and column 0 stay as constructed.
QuadMatrix MatrixOf(const Rows& rows) {
  QuadMatrix m;
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t k = 0; k < rows.size(); ++k) m[i + 1][k + 1] = rows[i][k];
  }
  return m;
}

QuadVector VectorOf(const std::vector<double>& values) {
  QuadVector v;
  for (size_t i = 0; i < values.size(); ++i) v[i + 1] = values[i];
  return v;
}

struct Solved {
  QuadMatrix inverse;
  QuadVector solution;
  bool singular = false;
};

// Works on a copy of the right-hand side and compares it afterwards, so every case also checks
// that the solver leaves its input alone; the inverse starts as the matrix itself, and the solver
// overwrites it in place.
Solved Solve(const Rows& rows, const std::vector<double>& rhs) {
  Solved s;
  s.inverse = MatrixOf(rows);
  const QuadVector r = VectorOf(rhs);
  QuadVector copy = r;
  s.singular = !GaussJordanSolve(s.inverse, copy, s.solution, static_cast<int>(rows.size()));
  EXPECT_TRUE(copy == r) << "the caller's right-hand side changed";
  return s;
}

TEST(GaussJordanSolve, OneEquation) {
  Solved s = Solve({{4}}, {3});
  EXPECT_FALSE(s.singular);
  // 3 / 4 and 1 / 4 are exact in binary, so exact equality holds.
  EXPECT_EQ(static_cast<double>(s.solution[1]), 0.75);
  EXPECT_EQ(static_cast<double>(s.inverse[1][1]), 0.25);
}

TEST(GaussJordanSolve, DiagonalMatrixGivesTheReciprocalDiagonal) {
  // Pivots come in the order 5, -4, 2, 0.5, so rows and columns are exchanged and put back.
  Solved s = Solve({{2, 0, 0, 0}, {0, 5, 0, 0}, {0, 0, 0.5, 0}, {0, 0, 0, -4}}, {2, 10, 1, 8});
  ASSERT_FALSE(s.singular);
  // Each element is the reciprocal of its diagonal entry (1/2, 1/5, 1/0.5, 1/-4), and each
  // solution is the right-hand side over it: 2/2, 10/5, 1/0.5, 8/-4.
  const double reciprocal[] = {0.5, 0.2, 2, -0.25};
  const double solution[] = {1, 2, 2, -2};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(static_cast<double>(s.solution[i]), solution[i - 1]);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(static_cast<double>(s.inverse[i][k]), i == k ? reciprocal[i - 1] : 0)
          << i << "," << k;
    }
  }
}

TEST(GaussJordanSolve, GeneralAndTiedSystemsGiveSolutionAndInverse) {
  const struct {
    Rows matrix;
    std::vector<double> rhs;
  } cases[] = {
      {{{1, 2, 3}, {2, 5, 3}, {1, 0, 8}}, {14, 21, 25}},  // solution 1, 2, 3
      {{{1, 1, 1, 1}, {1, -1, 1, -1}, {1, 1, -1, -1}, {1, -1, -1, 1}}, {4, 0, 0, 0}},  // all tied
      {{{0, 3, 3}, {3, 0, 1}, {3, 1, 0}}, {6, 4, 4}},  // tied pivots off the diagonal
  };
  for (const auto& c : cases) {
    Solved s = Solve(c.matrix, c.rhs);
    ASSERT_FALSE(s.singular);
    const int n = static_cast<int>(c.matrix.size());
    for (int i = 1; i <= n; ++i) {
      // The residual starts at minus the right-hand side and accumulates A x, so it ends near zero
      // when x solves the system.
      double residual = -c.rhs[i - 1];
      for (int k = 1; k <= n; ++k) {
        residual += c.matrix[i - 1][k - 1] * static_cast<double>(s.solution[k]);
        double product = 0;
        // Row i of A times column k of the computed inverse must give the identity to within
        // 1e-15.
        for (int l = 1; l <= n; ++l)
          product += c.matrix[i - 1][l - 1] * static_cast<double>(s.inverse[l][k]);
        EXPECT_NEAR(product, i == k ? 1 : 0, 1e-15) << "row " << i << " column " << k;
      }
      EXPECT_NEAR(residual, 0, 1e-14) << "equation " << i;
    }
  }
}

TEST(GaussJordanSolve, SingularSystemsSayAtWhichStep) {
  // Every element equal: after the first step the rest is exactly zero.
  const struct {
    Rows matrix;
    const char* step;
  } cases[] = {
      {{{0}}, kLastEliminationStep},
      {{{3, 3}, {3, 3}}, kLastEliminationStep},
      {{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, "elimination step 2 of 3"},
      {{{1, 2, 0}, {2, 4, 0}, {0, 0, 1}}, kLastEliminationStep},
  };
  for (const auto& c : cases) {
    Solved s;
    s.inverse = MatrixOf(c.matrix);
    // Sevens fill the solution beforehand, so any write made before the refusal would show.
    s.solution = VectorOf({7, 7, 7});
    const QuadVector rhs = VectorOf({1, 2, 3});
    const Outcome<> solved =
        GaussJordanSolve(s.inverse, rhs, s.solution, static_cast<int>(c.matrix.size()));
    ASSERT_FALSE(solved);
    // The rank-two case gets through two steps and fails at the third, the last, while the
    // all-threes 3 x 3 fails at step 2 because its remaining block is zero.
    EXPECT_EQ(solved.refusal(), (Refusal{"the matrix", c.step, "singular matrix"}));
    EXPECT_EQ(AtLastEliminationStep(solved.refusal()), std::string(c.step) == kLastEliminationStep);
    EXPECT_TRUE(s.solution == VectorOf({7, 7, 7})) << "the solution is left untouched";
    EXPECT_TRUE(rhs == VectorOf({1, 2, 3}));
  }
}

}  // namespace
