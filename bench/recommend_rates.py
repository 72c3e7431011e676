#!/usr/bin/python3
"""recommend against auto over the thousand whole rates 1 to 1000 kbit/s at 48 MHz and 20 m, as
JSON Lines, runs alternating A B A B: the rates where nothing qualifies, and what would work
there, included. Prints the median of each and their ratio.

Usage: recommend_rates.py AT91CANBR [ROUNDS]   (default 200)"""
import sys

from alternating import alternating_medians

tool = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 200
rates = ['--mck', '48000000', '--baud', '1..1000', '--dist', '20', '--json']
medians = alternating_medians({'recommend': [tool, 'recommend', *rates], 'auto': [tool, 'auto', *rates]}, rounds)
for name, median in medians.items():
    print(f'{name:>9}: median {median / 1e6:6.2f} ms over {rounds} rounds')
print(f'recommend / auto: {medians["recommend"] / medians["auto"]:.2f}')
