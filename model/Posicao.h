#pragma once

// Where a property lies: latitude and longitude in degrees. Starts at (0, 0).
class TPosicao {
public:
    TPosicao() = default;
    TPosicao(double latitude, double longitude) : latitude_(latitude), longitude_(longitude) {}

    double GetLatitude() const { return latitude_; }
    double GetLongitude() const { return longitude_; }
    void SetLatitude(double valor) { latitude_ = valor; }
    void SetLongitude(double valor) { longitude_ = valor; }

    bool operator==(const TPosicao&) const = default;

private:
    double latitude_ = 0.0;
    double longitude_ = 0.0;
};
