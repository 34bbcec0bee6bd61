# R's side of bench_diagnosticos' ColunaCook: cooks.distance on a least-squares fit of the
# same size (n rows, 15 regressors and the intercept, an untransformed dependent), the best
# of five timings in milliseconds, wall-clock and processor time (user + system).
#   Rscript bench/cook_r.R [n=50000]
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) >= 1) as.integer(args[1]) else 50000L
set.seed(17)
x <- matrix(rexp(n * 15), n, 15)
y <- drop(x %*% seq(0.1, 1.5, length.out = 15)) + rnorm(n)
ajuste <- lm(y ~ x)
tempos <- replicate(5, system.time(d <- cooks.distance(ajuste)))
cpu <- tempos["user.self", ] + tempos["sys.self", ]
cat(sprintf("cooks.distance n=%d: %.1f ms de relógio, %.1f ms de CPU (melhor de 5)\n", n,
            1000 * min(tempos["elapsed", ]), 1000 * min(cpu)))
