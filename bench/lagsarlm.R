# The peer of bench_espacial: spatialreg's lagsarlm and errorsarlm (eigenvalue method, the
# log-determinant from all of W's eigenvalues) on the bench's design: n random points in the
# unit square, X of three normal columns, y from a lag process of rho = 0.4, W row-normalised
# either from a distance band of about eight neighbours (symmetric up to the normalisation)
# or from each point's eight nearest neighbours (not symmetric).
#   Rscript lagsarlm.R [N ...]
# prints, per n and kind of W, the CPU seconds of each fit (W's eigenvalues included; with
# OPENBLAS_NUM_THREADS=1 and taskset, as bench_espacial is run for the comparison).
# Needs Debian's r-cran-spatialreg (and r-cran-spdep, which it brings).
suppressPackageStartupMessages({
  library(spdep)
  library(spatialreg)
})
ns <- as.integer(commandArgs(trailingOnly = TRUE))
if (length(ns) == 0) ns <- c(500L, 1000L, 2000L, 5000L)
for (n in ns) {
  set.seed(n)
  pontos <- cbind(runif(n), runif(n))
  x <- matrix(rnorm(3 * n), n, 3)
  vizinhancas <- list(
    faixa = dnearneigh(pontos, 0, max(sqrt(8 / (pi * n)), max(unlist(nbdists(knn2nb(knearneigh(pontos, 1)), pontos))) * 1.0001)),
    vizinhos = knn2nb(knearneigh(pontos, 8))
  )
  for (tipo in names(vizinhancas)) {
    lw <- nb2listw(vizinhancas[[tipo]], style = "W", zero.policy = TRUE)
    w <- listw2mat(lw)
    y <- solve(diag(n) - 0.4 * w, 10 + x %*% c(2, -1, 0.5) + rnorm(n))
    dados <- data.frame(y = as.vector(y), a = x[, 1], b = x[, 2], c = x[, 3])
    cpu <- function(t) t[["user.self"]] + t[["sys.self"]]
    t_lag <- cpu(system.time(l <- lagsarlm(y ~ a + b + c, dados, lw, method = "eigen", quiet = TRUE)))
    t_err <- cpu(system.time(e <- errorsarlm(y ~ a + b + c, dados, lw, method = "eigen", quiet = TRUE)))
    cat(sprintf("n %5d %-8s lagsarlm %8.3f s (rho %.6f logL %.4f)   errorsarlm %8.3f s (lambda %.6f)\n",
                n, tipo, t_lag, l$rho, l$LL, t_err, e$lambda))
  }
}
