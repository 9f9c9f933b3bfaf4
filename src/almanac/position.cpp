#include "almanac/position.hpp"

#include <array>
#include <cmath>

#include <erfa.h>
#include <erfam.h>
#include <libnova/earth.h>
#include <libnova/jupiter.h>
#include <libnova/lunar.h>
#include <libnova/mars.h>
#include <libnova/saturn.h>
#include <libnova/venus.h>

#include "almanac/star_catalogue.hpp"

// libnova gives the geometric places (heliocentric VSOP87 for the planets and the Earth, the
// geocentric ELP2000-82B Moon); light time, aberration, precession and nutation are ERFA's.
// libnova's own apparent places are not used: they are astrometric J2000 for the planets and of a
// mixed frame for the Sun and the Moon.

namespace talmeron {

namespace {

using Vector = std::array<double, 3>;
using Matrix = double[3][3];

constexpr double degrees_per_radian_exact = 180.0 / ERFA_DPI;
constexpr double km_per_au = ERFA_DAU / 1000.0;
// Light's time for one astronomical unit, in days.
constexpr double light_days_per_au = ERFA_AULT / ERFA_DAYSEC;

// The Sun's semi-diameter and horizontal parallax at 1 au, and the Moon's radius in Earth radii.
constexpr double sun_semi_diameter_at_1_au = 959.63 / 3600.0;
constexpr double sun_parallax_at_1_au = 8.794143 / 3600.0;
constexpr double earth_radius_km = 6378.1366;
constexpr double moon_radius_ratio = 0.2725076;

// libnova takes one Julian day; its series are of TT.
double tt_jd(const Instant& instant) {
    return instant.tt.day + instant.tt.fraction;
}

Vector rectangular(const ln_helio_posn& p) {
    Vector v;
    eraS2p(p.L / degrees_per_radian_exact, p.B / degrees_per_radian_exact, p.R, v.data());
    return v;
}

// Heliocentric place on the mean ecliptic and equinox of J2000, au.
Vector heliocentric(BodyKind kind, double jd) {
    ln_helio_posn p{};
    switch (kind) {
    case BodyKind::venus:
        ln_get_venus_helio_coords(jd, &p);
        break;
    case BodyKind::mars:
        ln_get_mars_helio_coords(jd, &p);
        break;
    case BodyKind::jupiter:
        ln_get_jupiter_helio_coords(jd, &p);
        break;
    case BodyKind::saturn:
        ln_get_saturn_helio_coords(jd, &p);
        break;
    default:
        ln_get_earth_helio_coords(jd, &p);
        break;
    }
    return rectangular(p);
}

Vector minus(const Vector& a, const Vector& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double length(const Vector& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The lunar theory's terms below this size (radians) are left out, here and in the page, which
// carries only the others (truncate_lunar_series.py). The dropped amplitudes add up to 1.39" of
// longitude and 0.69" of latitude over 2000-2050, so the Moon is moved by at most 1.56": 0.026'
// of declination, 0.030' of GHA at its greatest declination (docs/page-moon.md).
constexpr double lunar_term_cutoff = 5e-9;

// The Moon, geocentric, on the mean ecliptic and equinox of J2000, au.
Vector geocentric_moon(double jd) {
    ln_rect_posn p{};
    ln_get_lunar_geo_posn(jd, &p, lunar_term_cutoff);
    return {p.X / km_per_au, p.Y / km_per_au, p.Z / km_per_au};
}

struct Apparent {
    double ra;  // radians, of date
    double dec; // radians
    double distance_au;
};

// What every place of an instant shares: the Earth's barycentric and heliocentric state and the
// bias-precession-nutation matrix, the costly parts, worked out once.
struct Frame {
    double pv_helio[2][3];
    double pv_bary[2][3];
    Matrix npb;
};

Frame frame_of(const Instant& instant) {
    Frame frame{};
    eraEpv00(instant.tt.day, instant.tt.fraction, frame.pv_helio, frame.pv_bary);
    eraPnm06a(instant.tt.day, instant.tt.fraction, frame.npb);
    return frame;
}

// From a geocentric direction in the GCRS (light time already taken) to the true equator and
// equinox of date, with annual aberration.
Apparent apparent_of_gcrs(double gcrs[3], Frame& frame) {
    double distance = 0;
    double unit[3];
    eraPn(gcrs, &distance, unit);
    double v[3];
    eraSxp(1.0 / ERFA_DC, frame.pv_bary[1], v);
    const double sun_distance = eraPm(frame.pv_helio[0]);
    const double bm1 = std::sqrt(1.0 - eraPdp(v, v));
    double aberrated[3];
    eraAb(unit, v, sun_distance, bm1, aberrated);
    double of_date[3];
    eraRxp(frame.npb, aberrated, of_date);
    Apparent out{};
    eraC2s(of_date, &out.ra, &out.dec);
    out.ra = eraAnp(out.ra);
    out.distance_au = distance;
    return out;
}

// The GCRS vector of one on the J2000 ecliptic, libnova's frame.
void gcrs_of_ecliptic(Vector ecliptic_vector, double gcrs[3]) {
    Matrix ecliptic;
    eraEcm06(ERFA_DJ00, 0, ecliptic);
    eraTrxp(ecliptic, ecliptic_vector.data(), gcrs);
}

Apparent apparent_of_date(Vector geocentric, Frame& frame) {
    double gcrs[3];
    gcrs_of_ecliptic(geocentric, gcrs);
    return apparent_of_gcrs(gcrs, frame);
}

Apparent planet_or_sun(BodyKind kind, Frame& frame, const Instant& instant) {
    const double jd = tt_jd(instant);
    const Vector earth = heliocentric(BodyKind::sun, jd);
    // Heliocentric, the Sun stands still (its barycentric motion over the light time is under a
    // hundredth of an arcsecond): its whole displacement is the aberration.
    Vector geocentric = minus(Vector{0, 0, 0}, earth);
    if (kind != BodyKind::sun) {
        // The planet where it was when the light left it: three rounds settle the light time.
        double light_time = 0;
        for (int round = 0; round < 3; ++round) {
            geocentric = minus(heliocentric(kind, jd - light_time), earth);
            light_time = length(geocentric) * light_days_per_au;
        }
    }
    return apparent_of_date(geocentric, frame);
}

// The Moon's light takes 1.2 to 1.4 s: its place is taken that long before, and a tenth of a
// second either way moves it by under 0.05".
constexpr double moon_light_days = 1.28 / ERFA_DAYSEC;

Apparent moon(Frame& frame, const Instant& instant) {
    // The Moon where it was when its light left it, seen from where the Earth is now: the
    // Earth's own motion over the light time is taken out here, so that the annual aberration
    // that follows does not count it a second time.
    const Vector then = geocentric_moon(tt_jd(instant) - moon_light_days);
    const double light_time = length(then) * light_days_per_au;
    double gcrs[3];
    gcrs_of_ecliptic(then, gcrs);
    for (int i = 0; i < 3; ++i) {
        gcrs[i] -= frame.pv_helio[1][i] * light_time;
    }
    Apparent out = apparent_of_gcrs(gcrs, frame);
    out.distance_au = length(then); // the Moon's own distance, for its parallax
    return out;
}

// A star's place through ERFA's astrometry (proper motion, parallax, light deflection and
// aberration) to the CIRS, then from the CIO to the equinox.
Apparent star(const CatalogueStar& s, Frame& frame, const Instant& instant) {
    double x = 0;
    double y = 0;
    eraBpn2xy(frame.npb, &x, &y);
    const double cio_locator = eraS06(instant.tt.day, instant.tt.fraction, x, y);
    eraASTROM astrom{};
    eraApci(instant.tt.day, instant.tt.fraction, frame.pv_bary, frame.pv_helio[0], x, y,
            cio_locator, &astrom);
    const double eo = eraEors(frame.npb, cio_locator);
    const double dec = s.dec / degrees_per_radian_exact;
    const double mas = ERFA_DAS2R / 1000.0;
    double ri = 0;
    double di = 0;
    eraAtciq(s.ra / degrees_per_radian_exact, dec, s.pm_ra * mas / std::cos(dec), s.pm_dec * mas,
             s.parallax / 1000.0, s.radial_velocity, &astrom, &ri, &di);
    return {eraAnp(ri - eo), di, 0};
}

// Greenwich apparent sidereal time, radians, from the instant's own matrix.
double sidereal_time(const Instant& instant, Matrix npb) {
    return eraGst06(instant.ut1.day, instant.ut1.fraction, instant.tt.day, instant.tt.fraction,
                    npb);
}

} // namespace

double greenwich_sidereal_time(const Instant& instant) {
    Matrix npb;
    eraPnm06a(instant.tt.day, instant.tt.fraction, npb);
    return sidereal_time(instant, npb) * degrees_per_radian_exact;
}

Place position(const Body& body, const Instant& instant) {
    Frame frame = frame_of(instant);
    Apparent apparent{};
    switch (body.kind) {
    case BodyKind::moon:
        apparent = moon(frame, instant);
        break;
    case BodyKind::star:
        apparent = star(star_catalogue[static_cast<std::size_t>(body.star)], frame, instant);
        break;
    default:
        apparent = planet_or_sun(body.kind, frame, instant);
        break;
    }
    Place place;
    place.ra = apparent.ra * degrees_per_radian_exact;
    place.dec = apparent.dec * degrees_per_radian_exact;
    place.gha = std::fmod(
        sidereal_time(instant, frame.npb) * degrees_per_radian_exact - place.ra + 720.0, 360.0);
    place.distance_au = apparent.distance_au;
    if (body.kind == BodyKind::star) {
        place.sha = std::fmod(360.0 - place.ra, 360.0);
    } else if (body.kind == BodyKind::sun) {
        place.sd = sun_semi_diameter_at_1_au / apparent.distance_au;
        place.hp = sun_parallax_at_1_au / apparent.distance_au;
    } else if (body.kind == BodyKind::moon) {
        const double sin_hp = earth_radius_km / (apparent.distance_au * km_per_au);
        place.hp = std::asin(sin_hp) * degrees_per_radian_exact;
        place.sd = std::asin(moon_radius_ratio * sin_hp) * degrees_per_radian_exact;
    }
    return place;
}

} // namespace talmeron
