# R's side of bench_calcular's memory: the peak resident size of an R process that fits lm on
# n sales like the house-prices data (12 columns, the price on the 11 others), as the
# kernel reports it (VmHWM), in MiB.
#   Rscript bench/lm_memoria.R [n=50000]
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) >= 1) as.integer(args[1]) else 50000L
set.seed(546)
d <- data.frame(lotsize = round(exp(8.4 + 0.4 * rnorm(n))),
                bedrooms = pmin(pmax(round(3 + 0.75 * rnorm(n)), 1), 6),
                bathrms = pmin(pmax(round(1.2 + 0.5 * rnorm(n)), 1), 4),
                stories = pmin(pmax(round(1.8 + 0.85 * rnorm(n)), 1), 4),
                driveway = as.numeric(runif(n) < 0.86), recroom = as.numeric(runif(n) < 0.18),
                fullbase = as.numeric(runif(n) < 0.35), gashw = as.numeric(runif(n) < 0.05),
                airco = as.numeric(runif(n) < 0.32), garagepl = pmin(pmax(round(0.7 + 0.85 * rnorm(n)), 0), 3),
                prefarea = as.numeric(runif(n) < 0.23))
d$price <- round(exp(7.8 + 0.3 * log(d$lotsize) + 0.03 * d$bedrooms + 0.17 * d$bathrms + 0.21 * rnorm(n)) / 100) * 100
ajuste <- lm(price ~ ., data = d)
pico <- grep("^VmHWM", readLines("/proc/self/status"), value = TRUE)
cat(sprintf("lm n=%d: pico %.1f MiB\n", n, as.numeric(gsub("[^0-9]", "", pico)) / 1024))
