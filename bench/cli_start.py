#!/usr/bin/python3
"""The whole short run of at91canbr against /bin/true, runs alternating A B A B: the nine-rate
automatic run, --version alone and /bin/true, each started and waited for in turn, the median of
each and its ratio to /bin/true's.

Usage: cli_start.py AT91CANBR [ROUNDS]   (default 3000; strip the tool first to measure what ships)"""
import sys

from alternating import alternating_medians

tool = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
medians = alternating_medians({
    'nine rates': [tool, 'auto', '--mck', '48000000', '--baud', '1000,800,500,250,125,100,50,20,10', '--dist', '20'],
    '--version': [tool, '--version'],
    '/bin/true': ['/bin/true'],
}, rounds)
floor = medians['/bin/true']
for name, median in medians.items():
    print(f'{name:>10}: median {median / 1000:6.0f} us, {median / floor:.3f} x /bin/true over {rounds} rounds')
