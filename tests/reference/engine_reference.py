#!/usr/bin/env python3
"""An independent second implementation of the geodesy engine, written
straight from its formulas in plain Python (whose floats are IEEE doubles and
whose math functions are the C library's), used as an oracle: random points
go through `tenkova-cli points --slots --method` and through this script, and
every slot text, result, method and engine message must agree character for
character. It catches any change of a digit by a faster or restructured path
(slot texts, number patterns, the grid index, cached series quantities).

usage: engine_reference.py CLI PARAMETER-FILE [POINTS-PER-RUN]
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
from collections import Counter
from decimal import Decimal, ROUND_HALF_UP


def d15(x):
    s = '%.14e' % abs(x)
    return Decimal(s)

def fmt(value, pattern):
    i = 0; n = len(pattern)
    prefix = ''
    while i < n and pattern[i] not in '0#.':
        prefix += pattern[i]; i += 1
    ip = 0; firstzero = -1
    while i < n and pattern[i] in '0#':
        if pattern[i] == '0' and firstzero < 0: firstzero = ip
        ip += 1; i += 1
    minint = 0 if firstzero < 0 else ip - firstzero
    haspoint = False; dec = 0; mindec = 0
    if i < n and pattern[i] == '.':
        haspoint = True; i += 1
        while i < n and pattern[i] in '0#':
            dec += 1
            if pattern[i] == '0': mindec = dec
            i += 1
    suffix = pattern[i:]
    q = d15(value).quantize(Decimal(1).scaleb(-dec), rounding=ROUND_HALF_UP)
    neg = value < 0 and q != 0
    t = format(q, 'f')
    if '.' in t: ipart, fpart = t.split('.')
    else: ipart, fpart = t, ''
    fpart = (fpart + '0' * dec)[:dec]
    ipart = ipart.lstrip('0')
    if len(ipart) < minint: ipart = '0' * (minint - len(ipart)) + ipart
    out = prefix + ('-' if neg else '') + ipart
    if haspoint:
        shown = dec
        while shown > mindec and fpart[shown - 1] == '0': shown -= 1
        out += '.' + fpart[:shown]
    return out + suffix

def read(text):
    return float(text.strip(' '))

DegToRad = 0.0174532925199433
RadToDeg = 57.2957795130823
m0 = 0.9999

def ellipsoid(a, invf):
    f = 1 / invf
    e2 = ((invf + invf) - 1) / invf / invf
    return (a, invf, f, e2)

ELL = {1: ellipsoid(6377397.155, 299.152813), 2: ellipsoid(6378137.0, 298.257222101)}

ZONES = {1: (330000, 1293000), 2: (330000, 1310000), 3: (360000, 1321000), 4: (330000, 1333000),
         5: (360000, 1342000), 6: (360000, 1360000), 7: (360000, 1371000), 8: (360000, 1383000),
         9: (360000, 1395000), 10: (400000, 1405000), 11: (440000, 1401500), 12: (440000, 1421500),
         13: (440000, 1441500), 14: (260000, 1420000), 15: (260000, 1273000), 16: (260000, 1240000),
         17: (260000, 1310000), 18: (200000, 1360000), 19: (260000, 1540000)}

def dms2deg(packed):
    sign = 1 if packed > 0 else (-1 if packed < 0 else 0)
    a = abs(packed / 10000) + 1e-13
    deg = math.floor(a)
    b = (a - deg) * 100
    mn = math.floor(b)
    sec = (b - mn) * 100
    dd = ((sec / 60 + mn) / 60 + deg) * sign
    return dd, sign, deg, mn, sec

def deg2dms(x0):
    signtext = '-' if x0 < 0 else ' '
    x = abs(x0) + 1e-11
    deg = math.trunc(x)
    y = (x - deg) * 60
    mn = math.trunc(y)
    sec = (y - mn) * 60
    if fmt(sec, '00.00000')[:2] == '60':
        sec = 0
        mn += 1
        if mn == 60:
            mn = 0; deg += 1
    return deg, mn, sec, signtext

def dmstext(x, degpat):
    deg, mn, sec, s = deg2dms(x)
    return s + fmt(deg, degpat) + fmt(mn, '00') + fmt(sec, '00.00000')

FR = {
 'A': [(3,4),(45,64),(175,256),(11025,16384),(43659,65536),(693693,1048576),(19324305,29360128),(4927697775,7516192768)],
 'B': [(3,4),(15,16),(525,512),(2205,2048),(72765,65536),(297297,262144),(135270135,117440512),(547521975,469762048)],
 'C': [None,(15,64),(105,256),(2205,4096),(10395,16384),(1486485,2097152),(45090045,58720256),(766530765,939524096)],
 'D': [None,None,(35,512),(315,2048),(31185,131072),(165165,524288),(45090045,117440512),(209053845,469762048)],
 'E': [None,None,None,(315,16384),(3465,65536),(99099,1048576),(4099095,29360128),(348423075,1879048192)],
 'F': [None,None,None,None,(693,131072),(9009,524288),(4099095,117440512),(26801775,469762048)],
 'G': [None,None,None,None,None,(3003,2097152),(315315,58720256),(11486475,939524096)],
 'H': [None,None,None,None,None,None,(45045,117440512),(765765,469762048)],
 'I': [None,None,None,None,None,None,None,(765765,7516192768)],
}

def setup(e2, a):
    e4 = e2*e2; e6 = e4*e2; e8 = e4*e4; e10 = e8*e2; e12 = e8*e4; e14 = e8*e6; e16 = e8*e8
    P = [e2,e4,e6,e8,e10,e12,e14,e16]
    K = {}
    for name, terms in FR.items():
        s = None
        for j in range(7, -1, -1):
            if terms[j] is None: continue
            term = (float(terms[j][0]) / float(terms[j][1])) * P[j]
            s = term if s is None else s + term
        if name == 'A': s = s + 1
        K[name] = s
    af = (1 - e2) * a
    c = a / math.sqrt(1 - e2)
    ep2 = e2 / (1 - e2)
    return K, af, c, ep2

def arc(phi, af, K):
    r = (K['I'] / 16) * math.sin(16 * phi)
    r = r - (K['H'] / 14) * math.sin(14 * phi)
    r = (K['G'] / 12) * math.sin(12 * phi) + r
    r = r - (K['F'] / 10) * math.sin(10 * phi)
    r = (K['E'] / 8) * math.sin(8 * phi) + r
    r = r - (K['D'] / 6) * math.sin(6 * phi)
    r = (K['C'] / 4) * math.sin(4 * phi) + r
    r = r - (K['B'] / 2) * math.sin(phi + phi)
    r = phi * K['A'] + r
    return r * af

def origin(zone):
    lat, lon = ZONES.get(zone, (0, 0))
    return dms2deg(lat)[0] * DegToRad, dms2deg(lon)[0] * DegToRad

SL = {}
MESSAGES = []

def xy2latlon(datum, zone):
    a, invf, f, e2 = ELL[datum]
    K, af, c, ep2 = setup(e2, a)
    phi0, lam0 = origin(zone)
    X = read(SL['XTokyo' if datum == 1 else 'XJgd'])
    Y = read(SL['YTokyo' if datum == 1 else 'YJgd'])
    S0 = arc(phi0, af, K)
    M = X / m0 + S0
    phi = phi0; i = 0
    while True:
        i += 1; prev = phi
        S = arc(phi, af, K); s = math.sin(phi)
        num = math.pow(1 - e2 * s * s, 1.5) * ((S - M) * 2)
        den = 3 * e2 * (S - M) * s * math.cos(phi) * math.sqrt(1 - e2 * s * s) - 2 * a * (1 - e2)
        phi = num / den + phi
        if i > 100: MESSAGES.append('Tenkova: 異性緯度を求めるのに収束しません。')
        if abs(phi - prev) < 1e-14: break
        if i > 100: break
    phi1 = phi
    yp = Y / m0
    t = math.tan(phi1); t2 = t*t; t4 = t2*t2; t6 = t4*t2
    eta2 = ep2 * math.cos(phi1) * math.cos(phi1)
    N = c / math.sqrt(1 + eta2)
    Nc = N * math.cos(phi1)
    P = math.pow
    ps = P(yp, 8) * ((3633*t2 + 1385 + 4095*t4 + 1575*t6) / (P(N, 8) * 40320))
    ps = ps - P(yp, 6) * ((90*t2 + 61 + 45*t4 + 107*eta2 - 162*t2*eta2 - 45*t4*eta2) / (P(N, 6) * 720))
    q = ((3*t2 + 5 + 6*eta2 - 6*t2*eta2) - 3*P(eta2, 2)) - 9*t2*P(eta2, 2)
    ps = P(yp, 4) * (q / (P(N, 4) * 24)) + ps
    ps = ps - P(yp, 2) * ((1 + eta2) / (P(N, 2) + P(N, 2)))
    ps = ps * t
    phiout = ps + phi1
    ls = P(yp, 7) * (-((662*t2 + 61 + 1320*t4 + 720*t6) / (P(N, 6) * 5040 * Nc)))
    ls = P(yp, 5) * ((28*t2 + 5 + 24*t4 + 6*eta2 + 8*t2*eta2) / (P(N, 4) * 120 * Nc)) + ls
    ls = ls - P(yp, 3) * ((2*t2 + 1 + eta2) / (P(N, 2) * 6 * Nc))
    ls = (1 / Nc) * yp + ls
    lamout = ls + lam0
    SL['LatTokyo' if datum == 1 else 'LatJgd'] = dmstext(phiout * RadToDeg, '###')
    SL['LonTokyo' if datum == 1 else 'LonJgd'] = dmstext(lamout * RadToDeg, '###')

def gkf(phi, lam, phi0, lam0, m0_, ell):
    a, invf, f, e2 = ell
    K, af, c, ep2 = setup(e2, a)
    S0 = arc(phi0, af, K)
    t = math.tan(phi); t2 = t*t; t4 = t2*t2; t6 = t4*t2
    C2 = math.cos(phi) * math.cos(phi)
    eta2 = C2 * ep2
    N = c / math.sqrt(1 + eta2)
    dl = lam - lam0; dl2 = dl*dl; dl4 = dl2*dl2; dl6 = dl4*dl2
    S = arc(phi, af, K)
    x8 = math.pow(C2, 3) * (-(3111*t2 - 1385 - 543*t4 + t6) * dl6) / 40320
    x6 = math.pow(C2, 2) * (58*t2 - 61 - t4 - 270*eta2 + 330*t2*eta2) * dl4 / 720
    x4 = (5 - t2 + 9*eta2 + 4*eta2*eta2) * dl2 * C2 / 24
    x = ((((x8 - x6) + x4) + 1/2) * N * C2 * t * dl2 + S - S0) * m0_
    y7 = math.pow(C2, 3) * (-(479*t2 - 61 - 179*t4 + t6) * dl6) / 5040
    y5 = math.pow(C2, 2) * (18*t2 - 5 - t4 - 14*eta2 + 58*t2*eta2) * dl4 / 120
    y3 = (t2 - 1 - eta2) * dl2 * C2 / 6
    y = N * (y7 - y5 - y3 + 1) * math.cos(phi) * dl * m0_
    return x, y

def latlon2xy(datum, zone):
    lat = read(SL['LatTokyo' if datum == 1 else 'LatJgd'])
    lon = read(SL['LonTokyo' if datum == 1 else 'LonJgd'])
    phi = dms2deg(lat)[0] * DegToRad
    lam = dms2deg(lon)[0] * DegToRad
    phi0, lam0 = origin(zone)
    x, y = gkf(phi, lam, phi0, lam0, 0.9999, ELL[datum])
    SL['XTokyo' if datum == 1 else 'XJgd'] = fmt(x, '######.000000')
    SL['YTokyo' if datum == 1 else 'YJgd'] = fmt(y, '######.000000')

GRID_ROWS = {}
def load_grid(path):
    with open(path, 'rb') as fh:
        lines = fh.read().decode('ascii').splitlines()
    row = 0
    for line in lines[2:]:
        parts = line.replace(',', ' ').split()
        if not parts: continue
        row += 1
        code = int(parts[0])
        dB = struct.unpack('f', struct.pack('f', float(parts[1])))[0]
        dL = struct.unpack('f', struct.pack('f', float(parts[2])))[0]
        GRID_ROWS.setdefault(code, []).append((row, dB, dL))

def trunc(x): return int(math.trunc(x))

def mesh(lat, lon):
    p = trunc(lat * 1.5)
    u = trunc(math.trunc(lon) - 100)
    q = trunc((lat * 1.5 - p) * 8)
    v = trunc((lon - (u + 100)) * 8)
    r = trunc((lat * 12 - p * 8 - q) * 10 + 1e-11)
    w = trunc(((lon - (u + 100)) * 8 - v) * 10 + 1e-11)
    if r == 10:
        r = 0; q += 1
        if q == 8: q = 0; p += 1
    if w == 10:
        w = 0; v += 1
        if v == 8: v = 0; u += 1
    latf = lat * 120 - p * 80 - q * 10 - r
    lonf = (lon - (u + 100)) * 80 - v * 10 - w
    return [p, u, q, v, r, w], latf, lonf

def code(d):
    p, u, q, v, r, w = d
    return (p * 100 + u) * 10000 + (q * 10 + v) * 100 + (r * 10 + w)

def east(d):
    p, u, q, v, r, w = d
    if w == 9:
        w = 0
        if v == 7: v = 0; u += 1
        else: v += 1
    else: w += 1
    return [p, u, q, v, r, w]

def north(d):
    p, u, q, v, r, w = d
    if r == 9:
        r = 0
        if q == 7: q = 0; p += 1
        else: q += 1
    else: r += 1
    return [p, u, q, v, r, w]

def find(c, start):
    rows = GRID_ROWS.get(c)
    if not rows: return None
    for rr in rows:
        if rr[0] >= start: return rr
    return rows[0]

def bil(sw, se, nw, ne, x, y):
    a = se - sw; b = nw - sw; c = ((ne - se) - nw) + sw
    return ((sw + a * x) + b * y) + (c * x) * y

def lookup(lat, lon):
    if not (20 <= lat <= 46 and 120 <= lon <= 154): return (-9999.0, -9999.0)
    d, latf, lonf = mesh(lat, lon)
    e = east(d); n = north(d); ne = north(east(d))
    sw = find(code(d), 1)
    if sw is None: return (-9999.0, -9999.0)
    se = find(code(e), sw[0])
    if se is None: return (-9999.0, -9999.0)
    nw = find(code(n), se[0])
    if nw is None: return (-9999.0, -9999.0)
    nee = find(code(ne), nw[0])
    if nee is None: return (-9999.0, -9999.0)
    return (bil(sw[1], se[1], nw[1], nee[1], lonf, latf), bil(sw[2], se[2], nw[2], nee[2], lonf, latf))

def territory(parts, lat):
    dd, s, D, M, S = parts
    lo, hi = (20, 46) if lat else (120, 154)
    if s < 0 or D < lo or D > hi:
        MESSAGES.append('TKY2JGD: 入力された' + ('緯度 ' if lat else '経度 ') + fmt(s * D, '#0度' if lat else '##0度') + fmt(M, '00分') + fmt(S, '00.###秒') + 'は日本の領土外です。')

def g2c(phi, lam, h, ell):
    a, invf, f, e2 = ell
    N = a / math.sqrt(1 - (e2 * math.sin(phi)) * math.sin(phi))
    return (((N + h) * math.cos(phi)) * math.cos(lam), ((N + h) * math.cos(phi)) * math.sin(lam), ((1 - e2) * N + h) * math.sin(phi))

def c2g(X, Y, Z, ell, out):
    a, invf, f, e2 = ell
    p2 = Y*Y + X*X; p = math.sqrt(p2)
    if p == 0: return out
    lam = 1.5707963267949 if X == 0 else math.atan(Y / X)
    if X < 0: lam = lam + 3.14159265358979
    if lam > 3.14159265358979: lam = lam - 6.28318530717959
    r = math.sqrt(Z*Z + p2)
    mu = math.atan(((e2 * a) / r + (1 - 1 / invf)) * (Z / p))
    s3 = (math.sin(mu) * math.sin(mu)) * math.sin(mu)
    c3 = (math.cos(mu) * math.cos(mu)) * math.cos(mu)
    phi = math.atan(((1 - 1 / invf) * Z + (e2 * a) * s3) / ((p - (e2 * a) * c3) * (1 - 1 / invf)))
    h = (math.cos(phi) * p + math.sin(phi) * Z) - math.sqrt(1 - (math.sin(phi) * e2) * math.sin(phi)) * a
    return (phi, lam, h)

def tp_t2j(lat, lon):
    phi = lat * DegToRad; lam = lon * DegToRad
    X, Y, Z = g2c(phi, lam, 0, ELL[1])
    X, Y, Z = X + -146.414, Y + 507.337, Z + 680.507
    phi, lam, h = c2g(X, Y, Z, ELL[2], (phi, lam, 0))
    return phi * RadToDeg, lam * RadToDeg

def tp_j2t(lat, lon):
    phi = lat * DegToRad; lam = lon * DegToRad
    X, Y, Z = g2c(phi, lam, 0, ELL[2])
    X, Y, Z = X - -146.414, Y - 507.337, Z - 680.507
    p1, l1, h1 = c2g(X, Y, Z, ELL[1], (phi, lam, 0))
    X, Y, Z = g2c(phi, lam, -h1, ELL[2])
    X, Y, Z = X - -146.414, Y - 507.337, Z - 680.507
    p2, l2, h2 = c2g(X, Y, Z, ELL[1], (phi, lam, 0))
    return p2 * RadToDeg, l2 * RadToDeg

def shift_t2j():
    latp = dms2deg(read(SL['LatTokyo'])); territory(latp, True)
    lonp = dms2deg(read(SL['LonTokyo'])); territory(lonp, False)
    lat = latp[0]; lon = lonp[0]
    dB, dL = lookup(lat, lon)
    if dL == -9999 or dB == -9999:
        la, lo = tp_t2j(lat, lon); method = 'fallback'
    else:
        la = dB / 3600 + lat; lo = dL / 3600 + lon; method = 'grid'
    SL['LatJgd'] = dmstext(la, '#0'); SL['LonJgd'] = dmstext(lo, '#0')
    return method

def shift_j2t():
    latp = dms2deg(read(SL['LatJgd'])); territory(latp, True)
    lonp = dms2deg(read(SL['LonJgd'])); territory(lonp, False)
    latJ = latp[0]; lonJ = lonp[0]
    lat0 = latJ - 12 / 3600; lon0 = 12 / 3600 + lonJ
    dB, dL = lookup(lat0, lon0)
    if dL == -9999 or dB == -9999:
        la, lo = tp_j2t(latJ, lonJ); method = 'fallback'
    else:
        lat1 = latJ - dB / 3600; lon1 = lonJ - dL / 3600
        dB2, dL2 = lookup(lat1, lon1)
        if dL2 == -9999 or dB2 == -9999:
            for k in ('LatTokyo', 'LonTokyo', 'XTokyo', 'YTokyo'): SL[k] = '-9999.'
            return 'failed'
        la = latJ - dB2 / 3600; lo = lonJ - dL2 / 3600; method = 'grid'
    SL['LatTokyo'] = dmstext(la, '#0'); SL['LonTokyo'] = dmstext(lo, '#0')
    return method

def general(x):
    q = d15(x)
    s = format(q.normalize(), 'f')
    if s.startswith('-'): s = s[1:]
    if s == '0': return '0'
    return ('-' if x < 0 else '') + s

def t2j(x, y, zone):
    SL['XTokyo'] = general(x); SL['YTokyo'] = general(y)
    xy2latlon(1, zone)
    m = shift_t2j()
    latlon2xy(2, zone)
    return m

def j2t(x, y, zone):
    SL['XJgd'] = general(x); SL['YJgd'] = general(y)
    xy2latlon(2, zone)
    m = shift_j2t()
    if m != 'failed': latlon2xy(1, zone)
    return m

ORDER = ['LatTokyo', 'LonTokyo', 'LatJgd', 'LonJgd', 'XTokyo', 'YTokyo', 'XJgd', 'YJgd']


def reset():
    SL.clear()
    for k in ORDER:
        SL[k] = ''
    del MESSAGES[:]
    GRID_ROWS.clear()


def plain(v):
    return format(Decimal(repr(v)), 'f')


def run(cli, par, zone, direction, points):
    """Mismatch descriptions (at most a few) and the methods seen."""
    reset()
    load_grid(par)
    text = ''.join('%s %s\n' % (plain(x), plain(y)) for x, y in points)
    res = subprocess.run([cli, 'points', '--par', par, '--zone', str(zone), '--direction', direction,
                          '--slots', '--method'], input=text.encode(), capture_output=True)
    lines = res.stdout.decode().split('\n')
    problems = []
    methods = Counter()
    if res.returncode != 0:
        problems.append('exit status %d: %s' % (res.returncode, res.stderr.decode()[:300]))
        return problems, methods
    for k, (x, y) in enumerate(points):
        if direction == 'tokyo-to-jgd2000':
            m = t2j(x, y, zone)
            xs, ys = SL['XJgd'], SL['YJgd']
        else:
            m = j2t(x, y, zone)
            xs, ys = SL['XTokyo'], SL['YTokyo']
        methods[m] += 1
        want = [fmt(read(xs), '0.000000'), fmt(read(ys), '0.000000')] + [SL[s] for s in ORDER] + [m]
        got = lines[k].split('\t') if k < len(lines) else []
        if got != want and len(problems) < 5:
            names = ['x', 'y'] + ORDER + ['method']
            diff = ['%s engine %r, reference %r' % (n, a, b) for n, a, b in zip(names, got, want) if a != b]
            problems.append('zone %d %s, point %s %s: %s' % (zone, direction, plain(x), plain(y),
                                                             '; '.join(diff) or 'line %r' % lines[k:k + 1]))
    messages = [l for l in res.stderr.decode().split('\n') if l]
    if messages != MESSAGES:
        first = next((i for i, (a, b) in enumerate(zip(messages, MESSAGES)) if a != b), min(len(messages), len(MESSAGES)))
        problems.append('zone %d %s: engine messages differ from message %d on (%d against %d): %r / %r' % (
            zone, direction, first, len(messages), len(MESSAGES), messages[first:first + 1], MESSAGES[first:first + 1]))
    return problems, methods


def shuffled_with_duplicates(par, folder, rnd):
    """The same grid in random order with a fifth of its codes repeated with
    other values, so that the search order decides which row is used."""
    with open(par, 'rb') as fh:
        lines = fh.read().decode('ascii').splitlines()
    head, rows = lines[:2], [l for l in lines[2:] if l.strip()]
    extra = []
    for r in rnd.sample(rows, len(rows) // 5):
        c, b, l = r.replace(',', ' ').split()
        extra.append('%s %.5f, %.5f' % (c, float(b) + rnd.uniform(-1, 1), float(l) + rnd.uniform(-1, 1)))
    rows = rows + extra
    rnd.shuffle(rows)
    path = os.path.join(folder, 'shuffled.par')
    with open(path, 'wb') as fh:
        fh.write(('\r\n'.join(head + rows) + '\r\n').encode('ascii'))
    return path


def grid_extent(par):
    """South, north, west, east of the grid's meshes (degrees)."""
    lats, lons = [], []
    with open(par, 'rb') as fh:
        for line in fh.read().decode('ascii').splitlines()[2:]:
            parts = line.replace(',', ' ').split()
            if not parts:
                continue
            c = int(parts[0])
            p, u, q, v, r, w = c // 1000000, c // 10000 % 100, c // 1000 % 10, c // 100 % 10, c // 10 % 10, c % 10
            lats.append(p / 1.5 + q / 12 + r / 120)
            lons.append(u + 100 + v / 8 + w / 80)
    return min(lats), max(lats), min(lons), max(lons)


def points_around(rnd, n, zone, extent, spread):
    """Random plane points of the zone: inside the grid (and just around
    it), rounded like survey data, and anywhere in the zone."""
    s, nn, w, e = extent
    lat0, lon0 = origin(zone)
    pts = []
    for _ in range(n):
        mode = rnd.random()
        if mode < 0.6:
            # latitude/longitude inside the grid (or a little outside), roughly in metres
            lat = rnd.uniform(s - 0.02, nn + 0.05)
            lon = rnd.uniform(w - 0.02, e + 0.05)
            x = (lat * DegToRad - lat0) * 6370000
            y = (lon * DegToRad - lon0) * 6370000 * math.cos(lat * DegToRad)
        else:
            x = rnd.uniform(-spread, spread)
            y = rnd.uniform(-spread, spread)
        if rnd.random() < 0.3:
            x, y = round(x, 3), round(y, 3)
        pts.append((x, y))
    return pts


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    cli, par = sys.argv[1], sys.argv[2]
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
    rnd = random.Random(20261220)
    extent = grid_extent(par)
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        grids = [par, shuffled_with_duplicates(par, folder, rnd)]
        runs = [(g, z, d) for g in grids for z in (9, 8) for d in ('tokyo-to-jgd2000', 'jgd2000-to-tokyo')]
        runs += [(par, z, d) for z in (1, 12, 14, 18, 19) for d in ('tokyo-to-jgd2000', 'jgd2000-to-tokyo')]
        for g, z, d in runs:
            pts = points_around(rnd, n if z in (8, 9) else n // 4, z, extent, 250000)
            problems, methods = run(cli, g, z, d, pts)
            print('zone %2d %-17s %-13s %s' % (z, d, os.path.basename(g), dict(sorted(methods.items()))))
            failures += problems
    for f in failures:
        print('MISMATCH ' + f, file=sys.stderr)
    print('%s' % ('differences found' if failures else 'engine and reference agree'))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
