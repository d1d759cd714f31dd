#!/usr/bin/env python3
"""Writes the content filter's request mix: lines "address<TAB>page<TAB>type".

Pages of Chinese portals load their own resources (scripts, styles, pictures, data) and those
of ad and tracking networks; the ad hosts and ad paths are taken from the lists themselves, so
that a good share of the requests meets rules. Seeded: every run gets the same mix.

    filter_requests.py COUNT LIST... > requests.tsv
"""
import random
import re
import sys

SITES = [
    ("www.sina.com.cn", ["n.sinaimg.cn", "i.sso.sina.com.cn", "news.sina.com.cn"]),
    ("www.qq.com", ["mat1.gtimg.com", "inews.gtimg.com", "news.qq.com"]),
    ("www.163.com", ["static.ws.126.net", "cms-bucket.ws.126.net", "news.163.com"]),
    ("www.sohu.com", ["statics.itc.cn", "p5.itc.cn", "m.sohu.com"]),
    ("www.ifeng.com", ["x0.ifengimg.com", "d.ifengimg.com", "news.ifeng.com"]),
    ("www.baidu.com", ["pss.bdstatic.com", "dss0.bdstatic.com", "sp1.baidu.com"]),
    ("www.people.com.cn", ["www.people.com.cn", "paper.people.com.cn"]),
    ("www.xinhuanet.com", ["www.news.cn", "img.xinhuanet.com"]),
    ("www.zhihu.com", ["pic1.zhimg.com", "static.zhihu.com", "api.zhihu.com"]),
    ("www.bilibili.com", ["i0.hdslb.com", "s1.hdslb.com", "api.bilibili.com"]),
    ("www.douban.com", ["img1.doubanio.com", "img3.doubanio.com"]),
    ("www.thepaper.cn", ["imagecloud.thepaper.cn", "cdn.thepaper.cn"]),
    ("www.jd.com", ["img10.360buyimg.com", "misc.360buyimg.com"]),
    ("www.taobao.com", ["g.alicdn.com", "img.alicdn.com", "gw.alicdn.com"]),
    ("www.eastmoney.com", ["emres.dfcfw.com", "push2.eastmoney.com"]),
    ("www.huanqiu.com", ["rs.huanqiucdn.cn", "himg2.huanqiucdn.cn"]),
    ("www.cctv.com", ["p1.img.cctvpic.com", "r.img.cctvpic.com"]),
    ("www.csdn.net", ["csdnimg.cn", "img-blog.csdnimg.cn"]),
]
# Ad and tracking services Chinese pages use, beside those the lists name.
CHINESE_ADS = [
    "hm.baidu.com/hm.js?{h}", "cpro.baidustatic.com/cpro/ui/c.js", "pos.baidu.com/s?hei=250&wid=300&di=u{n}",
    "s.cnzz.com/z_stat.php?id={n}", "c.cnzz.com/core.php?web_id={n}", "js.users.51.la/{n}.js",
    "g.alicdn.com/alilog/mlog/aplus_v2.js", "log.mmstat.com/eg.js", "afpeng.alimama.com/ex?a={n}",
    "tanx.com/ex?i=mm_{n}", "pingjs.qq.com/h5/stats.js", "pgdt.gtimg.cn/gdt/0/DAA{n}.jpg",
    "googleads.g.doubleclick.net/pagead/ads?client=ca-pub-{n}", "pagead2.googlesyndication.com/pagead/js/adsbygoogle.js",
    "www.google-analytics.com/analytics.js", "www.googletagmanager.com/gtag/js?id=G-{h}",
    "sdk.51.la/js-sdk-pro.min.js", "push.zhanzhang.baidu.com/push.js", "zz.bdstatic.com/linksubmit/push.js",
]
TYPES = ["script", "image", "stylesheet", "xmlhttprequest", "sub_frame", "font", "media", "ping", "other"]
WEIGHTS = [30, 35, 8, 14, 4, 3, 2, 2, 2]


def word(rng, n=8):
    return "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(n))


def ordinary(rng, cdn):
    kind = rng.choices(TYPES, WEIGHTS)[0]
    ext = {"script": ".js", "image": rng.choice([".jpg", ".png", ".webp", ".gif"]), "stylesheet": ".css",
           "font": ".woff2", "media": ".mp4"}.get(kind, "")
    path = "/".join(word(rng, rng.randint(2, 10)) for _ in range(rng.randint(1, 4)))
    query = "?v=" + word(rng, 6) if rng.random() < 0.3 else ""
    return "https://%s/%s%s%s" % (cdn, path, ext, query), kind


def main():
    count = int(sys.argv[1])
    hosts, paths, limited, excepted = [], [], [], []
    for name in sys.argv[2:]:
        for line in open(name, encoding="utf-8", errors="replace"):
            line = line.strip()
            d = re.match(r"^\|\|([a-z0-9.-]+)[\^/][^$]*\$(?:.*,)?domain=([a-z0-9.|~-]+)", line)
            if d and "popup" not in line:
                domains = [x for x in d.group(2).split("|") if not x.startswith("~")]
                if domains:
                    limited.append((d.group(1), domains))
            e = re.match(r"^@@\|\|([a-z0-9.-]+)[\^/]", line)
            if e:
                excepted.append(line[4:].split("$")[0].replace("^", "/"))
            m = re.match(r"^\|\|([a-z0-9.-]+)\^(\$.*)?$", line)
            if m and "popup" not in line and "domain=" not in line:
                hosts.append(m.group(1))
            elif re.match(r"^[-/_.a-z0-9]{5,}$", line) and not line.startswith("||"):
                paths.append(line)
    rng = random.Random(20261215)
    out = sys.stdout
    for i in range(count):
        site, cdns = SITES[rng.randrange(len(SITES))]
        page = "https://%s/%s/%s.html" % (site, word(rng, 4), word(rng, 10))
        roll = rng.random()
        if roll < 0.01:
            out.write("%s\t%s\tmain_frame\n" % (page, page))
            continue
        if roll < 0.64:
            address, kind = ordinary(rng, rng.choice(cdns))
        elif roll < 0.67 and limited:
            # A rule limited to some sites, from one of them and from elsewhere.
            host, domains = rng.choice(limited)
            if rng.random() < 0.7:
                page = "https://www.%s/%s.html" % (rng.choice(domains), word(rng, 8))
            address = "https://%s/%s.js" % (host, word(rng, 6))
            kind = rng.choices(["script", "image", "xmlhttprequest", "sub_frame"], [50, 30, 15, 5])[0]
        elif roll < 0.70 and excepted:
            # What the lists let through on purpose.
            address = "https://" + rng.choice(excepted) + word(rng, 5)
            kind = rng.choices(["script", "image", "xmlhttprequest", "stylesheet"], [50, 25, 15, 10])[0]
        elif roll < 0.78:
            address = "https://" + rng.choice(CHINESE_ADS).format(n=rng.randint(1000, 99999999), h=word(rng, 12))
            kind = rng.choices(["script", "image", "xmlhttprequest", "sub_frame", "ping"], [50, 25, 15, 7, 3])[0]
        elif roll < 0.93:
            host = rng.choice(hosts)
            address = "https://%s%s/%s" % (rng.choice(["", "cdn.", "www."]), host, word(rng, 6) + rng.choice([".js", ".gif", "", "?id=1"]))
            kind = rng.choices(["script", "image", "xmlhttprequest", "sub_frame", "other"], [45, 30, 15, 7, 3])[0]
        else:
            p = rng.choice(paths)
            host = rng.choice([site, rng.choice(cdns), word(rng, 6) + ".com"])
            address = "https://%s/%s%s%s" % (host, word(rng, 4), p if p.startswith(("/", ".", "-", "_")) else "/" + p, word(rng, 3))
            kind = rng.choices(["script", "image", "xmlhttprequest", "stylesheet", "sub_frame"], [35, 35, 15, 8, 7])[0]
        out.write("%s\t%s\t%s\n" % (address, page, kind))


main()
