# R's side of bench/comparar_r.sh: the bare .lm.fit loop over the search's own combinations,
# on the transformed columns written by `comparacao_r exportar` (precomputed: the loop only
# gathers the columns of each combination, fits, and forms R² in the criterion's scale).
#   Rscript lmfit_loop.R PASTA CRITERIO QUANTAS
# prints the process CPU time per fit in nanoseconds.
args <- commandArgs(trailingOnly = TRUE)
pasta <- args[1]
criterio <- as.integer(args[2])
quantas <- as.integer(args[3])

colunas <- as.matrix(read.csv(file.path(pasta, "colunas.csv"), header = FALSE))
dimnames(colunas) <- NULL
yo <- scan(file.path(pasta, "dependente.csv"), quiet = TRUE)
est <- strsplit(readLines(file.path(pasta, "estrutura.txt")), " ")
k <- as.integer(est[[1]][1])
base <- numeric(k); num <- numeric(k); codigos <- vector("list", k)
for (v in seq_len(k)) {
  e <- as.integer(est[[v + 1]])
  base[v] <- e[1]; num[v] <- e[2]; codigos[[v]] <- e[-(1:2)]
}
total <- prod(num)

# The combinations: `quantas` places spread evenly over the whole walk (the dependent's code
# changing fastest), each as its k column numbers (1-based).
lugares <- floor(seq(0, total - 1, length.out = min(quantas, total)))
combos <- matrix(0L, length(lugares), k)
codDep <- integer(length(lugares))
resto <- lugares
for (v in k:1) {
  d <- resto %% num[v]
  resto <- resto %/% num[v]
  combos[, v] <- as.integer(base[v] + d + 1)
  if (v == k) codDep <- codigos[[k]][d + 1]
}

destransformar <- function(codigo, y) {
  switch(codigo, y, 1 / y, exp(y), sqrt(y), y^2, 1 / sqrt(y), 1 / y^2)
}
sstOriginal <- sum((yo - mean(yo))^2)
uns <- rep(1, nrow(colunas))
m <- nrow(combos)
r2 <- numeric(m)
suppressWarnings({
inicio <- proc.time()
if (criterio == 0) {
  for (i in seq_len(m)) {
    cols <- combos[i, ]
    y <- colunas[, cols[k]]
    f <- .lm.fit(cbind(uns, colunas[, cols[-k], drop = FALSE]), y)
    r2[i] <- 1 - sum(f$residuals^2) / sum((y - mean(y))^2)
  }
} else {
  for (i in seq_len(m)) {
    cols <- combos[i, ]
    y <- colunas[, cols[k]]
    f <- .lm.fit(cbind(uns, colunas[, cols[-k], drop = FALSE]), y)
    e <- destransformar(codDep[i], y - f$residuals) - yo
    r2[i] <- 1 - sum(e^2) / sstOriginal
  }
}
fim <- proc.time() - inicio
})
cpu <- fim[["user.self"]] + fim[["sys.self"]]
cat(sprintf("ajustes %d cpu_s %.4f ns_por_ajuste %.1f melhor_r2 %.6f\n", m, cpu, 1e9 * cpu / m, max(r2, na.rm = TRUE)))
