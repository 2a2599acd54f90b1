import json
OPS={'+':1,'-':2,'*':3,'/':4}
KIND={'A':3,'E':4,'R':5}
class Stage:
    def __init__(s, sid, goal, boss, fb, gauge, title=''):
        s.sid=sid; s.goal=goal; s.boss=boss; s.fb=fb; s.gauge=gauge; s.title=title; s.rows=[]
        s.add(1,0,0.5)
    def add(s,ty,t,x,v1=0,v2=0,v3=0):
        s.rows.append(dict(StageId=s.sid,ObjectType=ty,Timing=t,PosX=round(x,4),Value1=round(v1,4),Value2=v2,Value3=v3))
    def panel(s,t,tok,x,w):
        if tok in ('-',None,''): return
        k=KIND[tok[0]]
        if k==3: s.add(3,t,x,w,int(tok[1:]),0)
        else: s.add(k,t,x,w,OPS[tok[1]],int(tok[2:]))
    def row(s,t,*toks):
        n=len(toks)
        for i,tok in enumerate(toks):
            s.panel(t,tok,(i+0.5)/n,1.0/n)
    def side(s,t,left,right,w=0.3):
        # two panels at the road's edges with a gap in the middle
        s.panel(t,left,w/2,w); s.panel(t,right,1-w/2,w)
    def at(s,t,tok,x,w):
        s.panel(t,tok,x,w)
    def gate(s,t,c): s.add(6,t,0.5,c)
    def spray(s,t,c): s.add(7,t,0.5,c)
    def enemy(s,t,*xs):
        for x in xs: s.add(8,t,x)
    def finish(s):
        s.add(2,s.goal,0.5,1 if s.boss else 0)
        return s.rows, dict(StageId=s.sid,IsEnablePlayerFireballAttack=s.fb,IsEnableDisplayPlayerLevelGauge=s.gauge)
def write(stages, folder):
    rows=[]; sets=[]
    for st in stages:
        r,x=st.finish(); rows+=r; sets.append(x)
    def dump(path, elems):
        with open(path,'w') as f:
            f.write('{"Elements": [\n')
            f.write(',\n'.join('    '+json.dumps(e) for e in elems))
            f.write('\n]}\n')
    dump(folder+'/StageDataTable.json', rows)
    dump(folder+'/StageSettingsDataTable.json', sets)
