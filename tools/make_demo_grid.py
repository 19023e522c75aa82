#!/usr/bin/env python3
"""Writes a small SYNTHETIC parameter file in the TKY2JGD layout, with constant
corrections where a test needs them (tests/fixtures/cli/small.par).

Two header lines, then one grid point per line: the third-order mesh code of
the mesh whose south-west corner the point is, dB and dL in seconds of arc.
The corrections are a made-up smooth field (or constant values), NOT the
survey authority's data: files made with this script are for demonstrations
and tests only and must never be used for real surveys.

  make_demo_grid.py --south 35.75 --north 36.25 --west 139.5 --east 140.25 > demo.par
  make_demo_grid.py ... --constant 11.5 -11.75   # every point the same
"""
import argparse
import math
import sys

LAT_STEP = 30.0  # third-order mesh height, seconds of arc
LON_STEP = 45.0  # third-order mesh width, seconds of arc


def mesh_code(lat_index, lon_index):
    """Code of the mesh whose south-west corner is lat_index * 30", (100 deg + lon_index * 45")."""
    p, rest = divmod(lat_index, 80)
    q, r = divmod(rest, 10)
    u, rest = divmod(lon_index, 80)
    v, w = divmod(rest, 10)
    return (p * 100 + u) * 10000 + (q * 10 + v) * 100 + r * 10 + w


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--south", type=float, required=True, help="degrees; rounded down to a mesh row")
    parser.add_argument("--north", type=float, required=True, help="degrees; the last row at or below it")
    parser.add_argument("--west", type=float, required=True, help="degrees; rounded down to a mesh column")
    parser.add_argument("--east", type=float, required=True, help="degrees; the last column at or before it")
    parser.add_argument("--constant", type=float, nargs=2, metavar=("DB", "DL"))
    args = parser.parse_args()

    first_row = math.floor(round(args.south * 3600 / LAT_STEP, 9))
    last_row = math.floor(round(args.north * 3600 / LAT_STEP, 9))
    first_col = math.floor(round((args.west - 100) * 3600 / LON_STEP, 9))
    last_col = math.floor(round((args.east - 100) * 3600 / LON_STEP, 9))

    out = sys.stdout
    out.write("SYNTHETIC demonstration grid made by tools/make_demo_grid.py - not for surveys\r\n")
    out.write("meshcode dB(sec) dL(sec)\r\n")
    for row in range(first_row, last_row + 1):
        lat = row * LAT_STEP / 3600
        for col in range(first_col, last_col + 1):
            lon = 100 + col * LON_STEP / 3600
            if args.constant:
                d_b, d_l = args.constant
            else:
                d_b = 11.6 + 0.35 * (lat - 36) - 0.12 * (lon - 139.8) + 0.02 * math.sin(lon * 40)
                d_l = -11.8 + 0.18 * (lat - 36) + 0.31 * (lon - 139.8) + 0.02 * math.cos(lat * 40)
            out.write("%d %9.5f %9.5f\r\n" % (mesh_code(row, col), d_b, d_l))


if __name__ == "__main__":
    main()
