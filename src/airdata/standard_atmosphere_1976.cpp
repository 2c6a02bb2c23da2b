// The 1976 standard atmosphere: each layer's molecular-scale temperature is linear in the
// geopotential altitude, and the hydrostatic equation with the perfect-gas law gives its
// pressure in closed form: P = Pb (Tb / (Tb + L (H - Hb)))^(g0 / (R L)) where the gradient L
// is not 0, P = Pb exp(-g0 (H - Hb) / (R Tb)) where it is.
#include "airdata/standard_atmosphere_1976.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using namespace isa1976;

namespace {

// One layer: its base in geopotential metres, its molecular-scale temperature gradient (K/m')
// and, from those, its base temperature and pressure.
struct Layer {
  double base;
  double gradient;
  double temperature;
  double pressure;
};

// The layers' bases and gradients; the base temperatures and pressures follow from sea
// level by the pressure laws above, layer after layer.
std::array<Layer, 7> MakeLayers() {
  std::array<Layer, 7> layers = {{{0, -0.0065, 0, 0},
                                  {11000, 0, 0, 0},
                                  {20000, 0.001, 0, 0},
                                  {32000, 0.0028, 0, 0},
                                  {47000, 0, 0, 0},
                                  {51000, -0.0028, 0, 0},
                                  {71000, -0.002, 0, 0}}};
  layers[0].temperature = kSeaLevelTemperature;
  layers[0].pressure = kSeaLevelPressure;
  for (size_t i = 1; i < layers.size(); ++i) {
    const Layer& below = layers[i - 1];
    const double height = layers[i].base - below.base;
    layers[i].temperature = below.temperature + below.gradient * height;
    layers[i].pressure = below.gradient == 0
                             ? below.pressure * std::exp(-kG0 * height / (kR * below.temperature))
                             : below.pressure * std::pow(below.temperature / layers[i].temperature,
                                                         kG0 / (kR * below.gradient));
  }
  return layers;
}

const std::array<Layer, 7>& Layers() {
  static const std::array<Layer, 7> layers = MakeLayers();
  return layers;
}

// The layer holding a geopotential altitude: the highest one whose base is not above it.
const Layer& LayerAt(double geopotential) {
  const auto& layers = Layers();
  size_t i = 0;
  while (i + 1 < layers.size() && geopotential >= layers[i + 1].base) ++i;
  return layers[i];
}

double MolecularTemperature(double geopotential) {
  const Layer& layer = LayerAt(geopotential);
  return layer.temperature + layer.gradient * (geopotential - layer.base);
}

// M/M0 from 80 to 86 km geometric, every 0.5 km, interpolated linearly between.
double MolecularWeightRatio(double geometric) {
  static constexpr std::array kRatios = {1.000000, 0.999996, 0.999989, 0.999971, 0.999941,
                                         0.999909, 0.999870, 0.999829, 0.999786, 0.999741,
                                         0.999694, 0.999641, 0.999579};
  if (geometric <= 80000) return 1;
  const double step = (geometric - 80000) / 500;
  const size_t i = std::min(static_cast<size_t>(step), kRatios.size() - 2);
  const double f = step - static_cast<double>(i);
  return kRatios[i] + f * (kRatios[i + 1] - kRatios[i]);
}

}  // namespace

double GeopotentialFromGeometric(double geometric) {
  return kEarthRadius * geometric / (kEarthRadius + geometric);
}

double GeometricFromGeopotential(double geopotential) {
  return kEarthRadius * geopotential / (kEarthRadius - geopotential);
}

bool Isa1976InRange(double geopotential) {
  const double z = GeometricFromGeopotential(geopotential);
  return z >= kLowestGeometric && z <= kHighestGeometric;
}

double Isa1976Pressure(double geopotential) {
  const Layer& layer = LayerAt(geopotential);
  const double height = geopotential - layer.base;
  if (layer.gradient == 0)
    return layer.pressure * std::exp(-kG0 * height / (kR * layer.temperature));
  return layer.pressure *
         std::pow(layer.temperature / (layer.temperature + layer.gradient * height),
                  kG0 / (kR * layer.gradient));
}

std::optional<double> Isa1976AltitudeOfPressure(double pressure) {
  if (!(pressure > 0)) return std::nullopt;
  const auto& layers = Layers();
  // The highest layer whose base pressure is at least the pressure (pressure falls upwards).
  size_t i = 0;
  while (i + 1 < layers.size() && pressure <= layers[i + 1].pressure) ++i;
  const Layer& layer = layers[i];
  const double ratio = pressure / layer.pressure;
  const double altitude = layer.gradient == 0
                              ? layer.base - kR * layer.temperature / kG0 * std::log(ratio)
                              : layer.base + layer.temperature / layer.gradient *
                                                 (std::pow(ratio, -kR * layer.gradient / kG0) - 1);
  if (!Isa1976InRange(altitude)) return std::nullopt;
  return altitude;
}

double Isa1976Temperature(double geopotential) {
  return MolecularTemperature(geopotential) *
         MolecularWeightRatio(GeometricFromGeopotential(geopotential));
}

Isa1976Point Isa1976At(double geopotential, double temperature_deviation) {
  Isa1976Point p;
  p.geopotential = geopotential;
  p.geometric = GeometricFromGeopotential(geopotential);
  const double weight_ratio = MolecularWeightRatio(p.geometric);
  p.molecular_weight = kM0 * weight_ratio;
  p.temperature = MolecularTemperature(geopotential) * weight_ratio + temperature_deviation;
  p.molecular_temperature = p.temperature / weight_ratio;
  p.pressure = Isa1976Pressure(geopotential);
  const double t = p.temperature;
  const double tm = p.molecular_temperature;
  p.density = p.pressure / (kR * tm);
  p.sound_speed = std::sqrt(kGamma * kR * tm);
  p.viscosity = kSutherlandBeta * std::pow(t, 1.5) / (t + kSutherlandS);
  p.kinematic_viscosity = p.viscosity / p.density;
  p.thermal_conductivity = 2.64638e-3 * std::pow(t, 1.5) / (t + 245.4 * std::pow(10.0, -12 / t));
  const double r = kEarthRadius / (kEarthRadius + p.geometric);
  p.gravity = kG0 * r * r;
  p.scale_height = kR * tm / p.gravity;
  p.number_density = kAvogadro * p.pressure / (kRStar * t);
  p.particle_speed = std::sqrt(8 * kR * tm / std::numbers::pi);
  p.mean_free_path = 1 / (std::numbers::sqrt2 * std::numbers::pi * kCollisionDiameter *
                          kCollisionDiameter * p.number_density);
  p.collision_frequency = p.particle_speed / p.mean_free_path;
  return p;
}

std::optional<double> Isa1976AltitudeOfTemperature(double kelvin) {
  const auto& layers = Layers();
  double lo = GeopotentialFromGeometric(kLowestGeometric);
  for (size_t i = 0; i < layers.size(); ++i) {
    const double hi =
        i + 1 < layers.size() ? layers[i + 1].base : GeopotentialFromGeometric(kHighestGeometric);
    double a = lo, b = hi;
    const double ta = Isa1976Temperature(a), tb = Isa1976Temperature(b);
    if (kelvin == ta) return a;
    if (kelvin >= std::min(ta, tb) && kelvin <= std::max(ta, tb) && ta != tb) {
      const bool falling = tb < ta;
      for (int k = 0; k < 200; ++k) {
        const double mid = a + (b - a) / 2;
        if (mid <= a || mid >= b) break;
        const double t = Isa1976Temperature(mid);
        ((t > kelvin) == falling ? a : b) = mid;
      }
      return a + (b - a) / 2;
    }
    lo = hi;
  }
  return std::nullopt;
}
