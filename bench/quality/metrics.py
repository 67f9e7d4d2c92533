"""How alike two pictures look: SSIM of their luminance and PSNR of their colours."""
import math

import numpy as np

WINDOW = 7
K1, K2, L = 0.01, 0.03, 255.0


def luminance(rgb):
    return rgb[..., 0] * 0.299 + rgb[..., 1] * 0.587 + rgb[..., 2] * 0.114


def window_means(a, n):
    """The mean of A over every whole N x N window (no padding at the edges)."""
    s = np.zeros((a.shape[0] + 1, a.shape[1] + 1))
    s[1:, 1:] = a.cumsum(axis=0).cumsum(axis=1)
    return (s[n:, n:] - s[:-n, n:] - s[n:, :-n] + s[:-n, :-n]) / (n * n)


def ssim(a, b):
    """Mean SSIM of two luminance images over 7 x 7 uniform windows, with population statistics;
    an image smaller than the window is one window."""
    a, b = np.asarray(a, dtype=float), np.asarray(b, dtype=float)
    n = min(WINDOW, *a.shape)
    c1, c2 = (K1 * L) ** 2, (K2 * L) ** 2
    ma, mb = window_means(a, n), window_means(b, n)
    va = window_means(a * a, n) - ma * ma
    vb = window_means(b * b, n) - mb * mb
    cov = window_means(a * b, n) - ma * mb
    index = ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2))
    return float(index.mean())


def psnr(a, b):
    """PSNR in dB over every channel of every pixel; infinite for identical pictures."""
    mse = float(np.mean((np.asarray(a, dtype=float) - np.asarray(b, dtype=float)) ** 2))
    return math.inf if mse == 0 else 10 * math.log10(L * L / mse)
